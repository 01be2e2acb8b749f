#pragma once

#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "info/TForm1.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// The real main window in a temporary working folder (its address list goes
// there), with every dialog recorded instead of shown.
struct WindowFixture {
    QTemporaryDir dir;
    QString previousDir = QDir::currentPath();
    std::vector<DialogRecord> dialogs;
    std::unique_ptr<TForm1> form;

    WindowFixture()
    {
        ErrorReport::setApplicationTitle(QStringLiteral("Brannix v.2 By Tolvar"));
        QDir::setCurrent(dir.path());
        Dialogs::setPresenter([this](const DialogRecord& r) { dialogs.push_back(r); });
        form = std::make_unique<TForm1>();
        form->show();
        dialogs.clear();  // the note that a new address list was created

    }

    ~WindowFixture()
    {
        form.reset();
        Dialogs::setPresenter({});
        QDir::setCurrent(previousDir);
    }

    QString dialogTexts() const
    {
        QStringList texts;
        for (const DialogRecord& r : dialogs) texts << r.text;
        return texts.join(u'|');
    }

    // Enters the address and port as the user would and presses Info.
    void query(const QString& host, const QString& port)
    {
        form->addr->setText(host);
        form->cp->setText(port);
        form->BitBtn1->Click();
    }

    // Waits for the first reply, then long enough for any datagram after it.
    bool waitForReply()
    {
        if (!QTest::qWaitFor([this] { return !form->Timer2->Enabled(); }, 5000)) return false;
        QTest::qWait(300);
        return true;
    }
};
