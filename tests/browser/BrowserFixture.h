// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The Server Browser window over a source of our own, beside a real main
// window and address list editor, its settings in a folder of the test's
// own; and the answer to the next dialog the window opens.

#include "browser/BrowserParts.h"
#include "browser/PlayerDialog.h"
#include "browser/ServerBrowser.h"
#include "serverlist/ServerSource.h"

#include "listeditor/TForm2.h"
#include "mainwindow/TForm1.h"
#include "support/Form1Fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Records what the window asks; the test reports the results.
class FakeSource : public ServerSource {
    Q_OBJECT

public:
    struct Refresh {
        QStringList masters;
        QStringList extra;
    };
    std::vector<Refresh> refreshes;
    QStringList askedAlone;
    int aloneRuns = 0;  // calls of refreshAlone: each one sweep

    void refresh(const QStringList& masters, const QStringList& extra) override
    {
        refreshes.push_back({masters, extra});
    }
    void refreshAlone(const QStringList& addresses) override
    {
        askedAlone << addresses;
        ++aloneRuns;
    }
    void stop() override { emit finished(); }

    // One batch each, as a source tells them.
    void list(const QStringList& addresses) { emit serversListed(addresses); }
    void answer(const std::vector<ServerRow>& rows) { emit serversAnswered(rows); }
};

// The browser's settings go to a folder of the test's own.
class ConfigHome {
public:
    ConfigHome() { qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit()); }
    ~ConfigHome() { qunsetenv("XDG_CONFIG_HOME"); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentScope()
    {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

struct BrowserFixture : Form1Fixture {
    ConfigHome config;
    EnvironmentScope noVariable{"BRANNIX_MASTERS", QByteArray()};
    FakeSource source;
    std::unique_ptr<TForm2> editor;
    std::unique_ptr<ServerBrowser> browser;

    explicit BrowserFixture(const QByteArray& masters = "127.0.0.1:27000\n")
    {
        if (!masters.isNull())
            write(u"masters.txt"_qs, masters);
        editor = std::make_unique<TForm2>(*form->addr);
        browser = std::make_unique<ServerBrowser>(source, *form, *editor);
        dialogs.clear();
    }

    BrowserParts parts() const { return BrowserParts(*browser); }

    ~BrowserFixture()
    {
        browser.reset();
        editor.reset();
    }

    void showActive() const
    {
        browser->show();
        browser->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(browser.get()));
    }

    // The row of this address selected, as a click would.
    void select(const QString& address) const
    {
        ServerListModel& model = *browser->model();
        const QModelIndex row = model.index(model.rowOf(address), 0);
        const QModelIndex shown = browser->filter()->mapFromSource(row);
        QVERIFY(shown.isValid());
        parts().serverView->setCurrentIndex(shown);
    }

    QPoint centreOf(const QString& address) const
    {
        ServerListModel& model = *browser->model();
        const QModelIndex shown =
            browser->filter()->mapFromSource(model.index(model.rowOf(address), 0));
        return parts().serverView->visualRect(shown).center();
    }
};

// Answers the next modal dialog of that kind once it shows (the window's
// exec() waits meanwhile); stops looking when it goes.
template <class Dialog>
class NextDialog {
public:
    explicit NextDialog(std::function<void(Dialog*)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            timer_.stop();
            answered_ = true;
            answer_(dialog);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }

private:
    std::function<void(Dialog*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// The Player dialog's field of that object name.
template <class Field>
Field* fieldOf(QWidget* dialog, const char* name)
{
    Field* field = dialog->findChild<Field*>(QLatin1String(name));
    if (field == nullptr)
        throw std::logic_error(std::string("the dialog has no ") + name);
    return field;
}

// The profile saved through the window's Player dialog, as a user types
// it: every text field set, the dialog's OK pressed.
inline void savePlayer(const ServerBrowser& browser, const PlayerProfile& profile)
{
    NextDialog<PlayerDialog> answer([&profile](PlayerDialog* dialog) {
        fieldOf<QLineEdit>(dialog, "nameEdit")->setText(profile.name);
        fieldOf<QLineEdit>(dialog, "teamEdit")->setText(profile.team);
        fieldOf<QComboBox>(dialog, "topColour")
            ->setCurrentIndex(profile.topColour.value_or(-1) + 1);
        fieldOf<QComboBox>(dialog, "bottomColour")
            ->setCurrentIndex(profile.bottomColour.value_or(-1) + 1);
        fieldOf<QLineEdit>(dialog, "commandEdit")->setText(profile.command);
        fieldOf<QLineEdit>(dialog, "folderEdit")->setText(profile.folder);
        dialog->accept();
        if (dialog->isVisible())
            dialog->reject();  // refused: the dialog told why, the test sees it unsaved
    });
    BrowserParts(browser).playerButton->click();
    QVERIFY(answer.answered());
}
