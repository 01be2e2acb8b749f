#pragma once

#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "info/TForm1.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A main window created in a temporary working folder (it reads and writes
// its address list there), with every dialog recorded instead of shown.
struct Form1Fixture {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    std::vector<DialogRecord> dialogs;
    std::unique_ptr<TForm1> form;

    Form1Fixture()
    {
        ErrorReport::setApplicationTitle(QStringLiteral("Brannix v.2 By Tolvar"));
        QDir::setCurrent(dir.path());
        Dialogs::setPresenter([this](const DialogRecord& r) { dialogs.push_back(r); });
        form = std::make_unique<TForm1>();
        dialogs.clear();
    }

    ~Form1Fixture()
    {
        form.reset();
        Dialogs::setPresenter({});
        QDir::setCurrent(previousDir);
    }

    QStringList dialogTexts() const
    {
        QStringList texts;
        for (const DialogRecord& r : dialogs)
            texts << r.text;
        return texts;
    }
};
