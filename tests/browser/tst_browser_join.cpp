// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Join and Observe from the Server Browser window: the Player dialog's
// profile reaches a real mvdsv server through the stand-in client, a
// locked server's password is asked, a full server is watched or waited
// on, and a client that fails or cannot start is reported. The rows come
// from the real servers through the browser's own engine source.
#include "browser/AskedAlone.h"
#include "browser/BrowserFixture.h"
#include "browser/FullServerDialog.h"
#include "browser/GameJoin.h"
#include "browser/PasswordDialog.h"
#include "qwclient/ClientRecord.h"
#include "qwclient/ListedPlayers.h"
#include "serverlist/LaunchedClients.h"
#include "serverlist/Rows.h"
#include "serverlist/SlotWaiter.h"
#include "support/ServerFixture.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

// Drives the server browser through its own buttons and dialogs, then checks the result from
// outside. A test builds a JoinFixture, which saves a profile and shows one server row, and then
// presses Join or Observe. The client started this way writes a record file that outcome() reads,
// while listedNamed() asks the server who is on it. A NextDialog has to exist before the click
// that opens its dialog, because the click returns only once the dialog is closed. Two servers
// started in initTestCase() are shared by the tests, and fullServer() starts one of its own.
Q_DECLARE_METATYPE(JoinMode)

namespace {

const QString kStandIn = QStringLiteral(QWCLIENT_EXE);
const QString kServerName = u"Brannix local test server"_qs;

// The stand-in as the client command, gone after a minute at the latest
// should a test break off before the server goes.
PlayerProfile profileNamed(const QString& name)
{
    PlayerProfile profile;
    profile.name = name;
    // The single quotes keep a path with spaces together as one word of the command line.
    profile.command = u"'%1' --quit-after 60"_qs.arg(kStandIn);
    return profile;
}

// The browser with the real server's row selected and the profile saved
// through the Player dialog; what the client read goes to a record file.
struct JoinFixture : BrowserFixture {
    // A new folder for each fixture, so no record from an earlier test row can be taken for this
    // one's.
    QTemporaryDir recordDir;
    LaunchedClients clients;

    explicit JoinFixture(const PlayerProfile& profile)
    {
        // The client inherits this variable from the test process, so it must be set before any
        // Join. It is process-wide: two fixtures alive at once would share the later one's file,
        // and the first destroyed would unset it for both.
        qputenv("BRANNIX_QWCLIENT_RECORD", QFile::encodeName(recordFile()));
        // Collects the process ids of the clients started, so that rememberedPassword() can stop
        // its client with stopAll() and join a second time.
        QObject::connect(browser->gameJoin(), &GameJoin::started,
                         [this](qint64 pid) { clients.add(pid); });
        savePlayer(*browser, profile);
    }
    ~JoinFixture() { qunsetenv("BRANNIX_QWCLIENT_RECORD"); }

    void show(const ServerRow& row)
    {
        // The row has to be in the list before it can be selected by its address.
        source.answer({row});
        select(row.address);
    }
    bool show(const qwlocal::LocalServer& server)
    {
        // No answer from the server means no row: nothing is shown or selected, and the false
        // returned lets the caller's QVERIFY end the test there.
        const std::optional<ServerRow> row = askedAlone(server);
        if (row)
            show(*row);
        return row.has_value();
    }
    QString recordFile() const { return recordDir.filePath(u"record.txt"_qs); }
    QString outcome() const
    {
        // No readable record gives an empty string rather than a failure, so tests can poll this
        // with QTRY_COMPARE while the client is still starting.
        const auto record = ClientRecord::read(recordFile());
        return record ? record->outcome() : QString();
    }
    QString message() const { return browser->gameJoin()->message(); }
    QVariant settingsValue(const QString& key) const
    {
        // QSettings objects on one file within a process share their changes, so this sees a value
        // before it has reached the disk. Use settingsBytes() to check the file itself.
        return QSettings(ServerBrowser::settingsFile(), QSettings::IniFormat).value(key);
    }
    // browser.ini as it is on disk, where the next run reads it.
    QByteArray settingsBytes() const
    {
        QFile file(ServerBrowser::settingsFile());
        // A file that cannot be opened gives empty bytes, and these pass any "does not contain"
        // check. Pair such a check with one for something that must be there, as
        // forgottenPassword() does with the player's name.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString address(const qwlocal::LocalServer& server) const
    {
        return u"127.0.0.1:"_qs + QString::number(server.port());
    }
};

void click(const BrowserParts& parts, JoinMode mode)
{
    (mode == JoinMode::Observe ? parts.observeButton : parts.joinButton)->click();
}

// Types the password into the dialog, ticks "remember" or not, and OK.
std::function<void(PasswordDialog*)> typePassword(const QString& password, bool remember)
{
    // Captured by value because the function runs after typePassword() has returned, when
    // references to its parameters would dangle.
    return [=](PasswordDialog* dialog) {
        dialog->findChild<QLineEdit*>(u"passwordEdit"_qs)->setText(password);
        dialog->findChild<QCheckBox*>(u"rememberPassword"_qs)->setChecked(remember);
        dialog->accept();
    };
}

}  // namespace

// QtTest runs the private slots in the order declared, initTestCase() first. A slot ending in
// _data is no test itself: it fills the table for the slot of the same name, which then runs once
// for each row.
class BrowserJoinTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listedAsTheProfileSays_data();
    void listedAsTheProfileSays();
    void profileRefused_data();
    void profileRefused();
    void passwords_data();
    void passwords();
    void rememberedPassword();
    void forgottenPassword_data();
    void forgottenPassword();
    void clientFolder_data();
    void clientFolder();
    void fullServer_data();
    void fullServer();
    void failedClients_data();
    void failedClients();

private:
    // Both servers live as long as the test object, so players from one test may meet those of the
    // next. Tests look their player up by name and therefore use different names on the same
    // server.
    std::unique_ptr<qwlocal::LocalServer> open_;
    std::unique_ptr<qwlocal::LocalServer> guarded_;
};

void BrowserJoinTest::initTestCase()
{
    // An empty string means the server program is there. A skip or a failed check in
    // initTestCase() keeps all the other tests from running, so they can use open_ and guarded_
    // without testing for null.
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    open_ = startOrWarn(joinServer(false));
    QVERIFY(open_);
    guarded_ = startOrWarn(joinServer(true));
    QVERIFY(guarded_);
}

void BrowserJoinTest::listedAsTheProfileSays_data()
{
    QTest::addColumn<JoinMode>("mode");
    QTest::addColumn<bool>("fromTheMenu");
    QTest::newRow("join") << JoinMode::Play << false;
    QTest::newRow("observe") << JoinMode::Observe << false;
    // The mode does not choose the button in this row; it only tells the test to expect a
    // spectator.
    QTest::newRow("observe from the menu") << JoinMode::Observe << true;
}

// A name with a space arrives whole; team and colours as chosen.
void BrowserJoinTest::listedAsTheProfileSays()
{
    QFETCH(JoinMode, mode);
    QFETCH(bool, fromTheMenu);
    // The row's tag makes the name differ from row to row. The longest, "Big Guy observe from the
    // menu", has 29 characters and so passes the cut at 31 whole.
    PlayerProfile profile =
        profileNamed(u"Big Guy %1"_qs.arg(QString::fromLatin1(QTest::currentDataTag())).left(31));
    profile.team = u"red"_qs;
    profile.topColour = 4;
    profile.bottomColour = 13;
    JoinFixture f(profile);
    QVERIFY(f.show(*open_));
    if (fromTheMenu)
        f.parts().observeAction->trigger();
    else
        click(f.parts(), mode);
    QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 10000);
    // Asked of the server, so this checks what arrived and not what was sent. It comes after
    // "joined" because until then the server need not list the player.
    const ListedPlayer player = listedNamed(open_->port(), profile.name);
    QCOMPARE(player.name, profile.name);
    QCOMPARE(player.team, profile.team);
    QCOMPARE(player.topColour, 4);
    QCOMPARE(player.bottomColour, 13);
    QCOMPARE(player.spectator, mode == JoinMode::Observe);
    QCOMPARE(f.message(), u"Started brannix-qwclient on "_qs + kServerName);
    QVERIFY(f.dialogs.empty());
}

void BrowserJoinTest::profileRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("team");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("refusal");  // how the dialog's message begins
    // No row starts this client: profileRefused() saves profiles and never presses Join.
    const QString client = u"ezquake"_qs;
    QTest::newRow("; in the name") << u"Big;Guy"_qs << QString() << client << u"The name"_qs;
    QTest::newRow("+ in the team") << u"Guy"_qs << u"red+"_qs << client << u"The team"_qs;
    QTest::newRow("\" in the name") << u"Big\"Guy"_qs << QString() << client << u"The name"_qs;
    QTest::newRow("a line break in the team")
        << u"Guy"_qs << u"red\nblue"_qs << client << u"The team"_qs;
    QTest::newRow("an unmatched quote in the command")
        << u"Guy"_qs << QString() << u"'ezquake -window"_qs << u"The command has a '"_qs;
}

// Told why, nothing saved: the next dialog shows the profile before.
void BrowserJoinTest::profileRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, team);
    QFETCH(QString, command);
    QFETCH(QString, refusal);
    JoinFixture f(profileNamed(u"Before"_qs));
    PlayerProfile profile;
    profile.name = name;
    profile.team = team;
    profile.command = command;
    // The second save in the same window, the fixture having saved "Before" already. That gives
    // the refused profile something it could wrongly overwrite.
    savePlayer(*f.browser, profile);
    const QStringList errors = f.dialogTexts(DialogType::Error);
    // Ends the test if there is no error, so first() below is never called on an empty list.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(refusal), qPrintable(errors.first()));
    NextDialog<PlayerDialog> next([](PlayerDialog* dialog) {
        QCOMPARE(dialog->profile(), profileNamed(u"Before"_qs));
        dialog->reject();
    });
    f.parts().playerButton->click();
    QVERIFY(next.answered());
}

void BrowserJoinTest::passwords_data()
{
    QTest::addColumn<JoinMode>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("outcome");  // "joined", or the start of the error dialog
    QTest::newRow("join") << JoinMode::Play << QString::fromLatin1(kJoinPassword) << u"joined"_qs;
    QTest::newRow("observe") << JoinMode::Observe << QString::fromLatin1(kWatchPassword)
                             << u"joined"_qs;
    // Here the client does start, and the text is its exit status followed by what it printed. The
    // next row's message has no exit status in it: the password is turned down before any client
    // runs.
    QTest::newRow("a wrong one")
        << JoinMode::Play << u"guess"_qs
        << u"brannix-qwclient exited with status 1: brannix-qwclient: refused: "_qs;
    QTest::newRow("one the console would misread")
        << JoinMode::Play << u"let;me"_qs << u"The password"_qs;
}

// Asked in a dialog, not kept unless the user says so.
void BrowserJoinTest::passwords()
{
    QFETCH(JoinMode, mode);
    QFETCH(QString, password);
    QFETCH(QString, outcome);
    // The same cut name goes into the profile and into the lookup on the server. For the last row,
    // "Guest one the console would misread" has 35 characters and becomes "Guest one the console
    // would mis".
    const QString name = u"Guest %1"_qs.arg(QString::fromLatin1(QTest::currentDataTag())).left(31);
    JoinFixture f(profileNamed(name));
    QVERIFY(f.show(*guarded_));
    NextDialog<PasswordDialog> asked([&password](PasswordDialog* dialog) {
        dialog->findChild<QLineEdit*>(u"passwordEdit"_qs)->setText(password);
        dialog->accept();
        // A refused password leaves the dialog open after accept(). Without the reject() it would
        // stay open and the click that opened it would not return.
        if (dialog->isVisible())
            dialog->reject();
    });
    click(f.parts(), mode);
    QVERIFY(asked.answered());
    // The remember box was left alone, so nothing may be kept, whether the password was right or
    // wrong. The key depends on the mode as well as the address: playing and observing have
    // separate passwords.
    QVERIFY(!f.settingsValue(passwordKey(f.address(*guarded_), mode)).isValid());
    if (outcome == u"joined"_qs) {
        QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), outcome, 10000);
        QCOMPARE(listedNamed(guarded_->port(), name).spectator, mode == JoinMode::Observe);
        return;
    }
    // A wrong password is reported only after the client has been refused and has exited, hence
    // the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogTexts(DialogType::Error).isEmpty(), 10000);
    const QString told = f.dialogTexts(DialogType::Error).first();
    QVERIFY2(told.startsWith(outcome), qPrintable(told));
    QCOMPARE(listedNamed(guarded_->port(), name).topColour, -1);  // not listed
}

// Ticked, the password is kept for that server and not asked again.
void BrowserJoinTest::rememberedPassword()
{
    JoinFixture f(profileNamed(u"Regular"_qs));
    QVERIFY(f.show(*guarded_));
    NextDialog<PasswordDialog> asked(typePassword(QString::fromLatin1(kJoinPassword), true));
    f.parts().joinButton->click();
    QVERIFY(asked.answered());
    QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 10000);
    QCOMPARE(f.settingsValue(passwordKey(f.address(*guarded_), JoinMode::Play)).toString(),
             QString::fromLatin1(kJoinPassword));
    f.clients.stopAll();
    // A top colour of -1 is what listedNamed() gives for a player who is not listed. Waiting for
    // it makes the second Join start with no Regular left on the server.
    QTRY_COMPARE_WITH_TIMEOUT(listedNamed(guarded_->port(), u"Regular"_qs).topColour, -1, 10000);

    // Should the password be asked again after all, this closes the dialog, so the test fails at
    // the last check instead of hanging in the click.
    NextDialog<PasswordDialog> again([](PasswordDialog* dialog) { dialog->reject(); });
    // The first client's record still says "joined". Left in place, it would satisfy the wait
    // below before the second client had done anything.
    QFile::remove(f.recordFile());
    f.parts().joinButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 10000);
    QVERIFY(!again.answered());
}

void BrowserJoinTest::forgottenPassword_data()
{
    QTest::addColumn<JoinMode>("mode");
    QTest::addColumn<QString>("right");
    QTest::newRow("join") << JoinMode::Play << QString::fromLatin1(kJoinPassword);
    QTest::newRow("observe") << JoinMode::Observe << QString::fromLatin1(kWatchPassword);
}

// A wrong password kept for the server fails every Join until Forget
// Password (the row's context menu) takes it out of browser.ini; the next
// Join asks again, and the right one gets in.
void BrowserJoinTest::forgottenPassword()
{
    QFETCH(JoinMode, mode);
    QFETCH(QString, right);
    const QString name = u"Forgetful %1"_qs.arg(QString::fromLatin1(QTest::currentDataTag()));
    // Letters and digits only, so the INI format stores it without escapes and the raw bytes of
    // the file can be searched for it.
    const QByteArray wrong = "notThisOne7";
    JoinFixture f(profileNamed(name));
    QVERIFY(f.show(*guarded_));
    QAction* const forget = f.parts().forgetPasswordAction;
    QVERIFY(f.parts().serverView->actions().contains(forget));
    QVERIFY(!forget->isEnabled());  // nothing kept yet
    NextDialog<PasswordDialog> first(typePassword(QString::fromLatin1(wrong), true));
    click(f.parts(), mode);
    QVERIFY(first.answered());
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogTexts(DialogType::Error).isEmpty(), 10000);  // refused
    // Polled because QSettings writes to disk some time after the value is set. The refusal has
    // already been reported here, so this also shows that a wrong password stays kept.
    QTRY_VERIFY(f.settingsBytes().contains(wrong));
    QVERIFY(forget->isEnabled());

    forget->trigger();
    QCOMPARE(f.message(), u"Forgot the password for "_qs + kServerName);
    QVERIFY(!forget->isEnabled());
    // Checks the value as the program sees it; the next line waits for the same change to reach
    // the file.
    QVERIFY(!f.settingsValue(passwordKey(f.address(*guarded_), mode)).isValid());
    QTRY_VERIFY(!f.settingsBytes().contains(wrong));
    QVERIFY(f.settingsBytes().contains(name.toUtf8()));  // the rest stays

    NextDialog<PasswordDialog> again(typePassword(right, false));
    QFile::remove(f.recordFile());
    click(f.parts(), mode);
    QVERIFY(again.answered());
    QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 10000);
    QCOMPARE(listedNamed(guarded_->port(), name).spectator, mode == JoinMode::Observe);
    // The right password was typed with the box unticked, so there is again nothing to forget.
    QVERIFY(!forget->isEnabled());
}

void BrowserJoinTest::clientFolder_data()
{
    QTest::addColumn<QString>("typed");    // under the test's folder; "browse": picked with Alt+B
    QTest::addColumn<QString>("refusal");  // the dialog's message; empty: saved
    QTest::newRow("picked with Browse") << u"browse"_qs << QString();
    QTest::newRow("none: the data folder") << QString() << QString();
    // The %1 stays in the table because the temporary folder does not exist yet when the rows are
    // made. The test fills it in with refusal.arg(folder).
    QTest::newRow("no such folder") << u"missing"_qs << u"The client folder %1 does not exist."_qs;
    QTest::newRow("a file") << u"notes.txt"_qs << u"The client folder %1 is not a folder."_qs;
}

// The Player dialog's client folder: Browse... opens at the folder typed
// and puts the one picked in the field; one that is no folder is refused
// when saved, and the folder saved before stays.
void BrowserJoinTest::clientFolder()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QTemporaryDir games;
    QVERIFY(QDir(games.path()).mkdir(u"quake"_qs));
    QFile notes(games.filePath(u"notes.txt"_qs));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();
    PlayerProfile before = profileNamed(u"Before"_qs);
    // An existing folder that differs from the one tried in each row, so the saved value shows
    // whether the second save took effect.
    before.folder = games.path();
    JoinFixture f(before);
    const bool browse = typed == u"browse"_qs;
    // "browse" gives the quake folder under games, "missing" gives a path that was never created,
    // and an empty text stays empty instead of becoming the games folder itself.
    const QString folder =
        typed.isEmpty() ? QString() : games.filePath(browse ? u"quake"_qs : typed);
    QString openedAt;
    // Set up before the player dialog's handler, which opens this dialog from within itself. In
    // the rows without Browse it must stay unanswered, as is checked below.
    NextDialog<QFileDialog> picker([&](QFileDialog* dialog) {
        openedAt = dialog->directory().path();
        dialog->setDirectory(folder);
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's version still runs.
        static_cast<QDialog*>(dialog)->accept();  // its own accept, as Choose runs it
    });
    QString shownAfterBrowse;
    NextDialog<PlayerDialog> player([&](PlayerDialog* dialog) {
        auto* field = fieldOf<QLineEdit>(dialog, "folderEdit");
        field->setText(browse ? games.path() : folder);
        if (browse) {
            dialog->activateWindow();  // Alt keys reach the active window only
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(dialog, Qt::Key_B, Qt::AltModifier);
            QTRY_VERIFY(picker.answered());  // a mnemonic clicks a moment later
            shownAfterBrowse = field->text();
        }
        dialog->accept();
        // Still visible means the folder was refused; closing the dialog lets the click on the
        // player button return.
        if (dialog->isVisible())
            dialog->reject();
    });
    f.parts().playerButton->click();
    QVERIFY(player.answered());
    QCOMPARE(picker.answered(), browse);
    if (browse) {
        QCOMPARE(openedAt, games.path());
        QCOMPARE(shownAfterBrowse, folder);
    }
    const QStringList errors = f.dialogTexts(DialogType::Error);
    if (refusal.isEmpty()) {
        QCOMPARE(errors, QStringList());
        // With nothing typed this expects an empty string, so the folder saved before must have
        // been cleared and not merely left alone.
        QCOMPARE(f.settingsValue(ProfileKeys::kFolder).toString(), folder);
    } else {
        QCOMPARE(errors, QStringList{refusal.arg(folder)});
        QCOMPARE(f.settingsValue(ProfileKeys::kFolder).toString(), before.folder);
    }
}

void BrowserJoinTest::fullServer_data()
{
    QTest::addColumn<QString>("choice");  // the full server dialog's button
    // Selects the branch at the end of the test; "nothing" falls through to the last else.
    QTest::addColumn<QString>("then");    // what happens next
    QTest::newRow("observe") << u"observeButton"_qs << u"watches"_qs;
    QTest::newRow("wait, and a slot comes free") << u"waitButton"_qs << u"slot frees"_qs;
    QTest::newRow("wait, and the server goes") << u"waitButton"_qs << u"server goes"_qs;
    QTest::newRow("wait, and the time runs out") << u"waitButton"_qs << u"time runs out"_qs;
    QTest::newRow("wait, and Cancel in the status line") << u"waitButton"_qs << u"given up"_qs;
    QTest::newRow("cancel") << u"cancelButton"_qs << u"nothing"_qs;
}

// Two slots taken by fake players; the window asks the server every 200 ms.
void BrowserJoinTest::fullServer()
{
    QFETCH(QString, choice);
    QFETCH(QString, then);
    // Declared before the fixture, so both settings outlast the window that uses them.
    const EnvironmentScope poll("BRANNIX_SLOT_POLL_MS", "200");
    const EnvironmentScope limit("BRANNIX_SLOT_WAIT_S",
                                 then == u"time runs out"_qs ? QByteArray("1") : QByteArray());
    qwlocal::ServerOptions options;
    // Two places and two players make the server full, which the dialog reports as "2/2". The
    // shared servers would not do: this one loses a player or is stopped, depending on the row.
    options.maxClients = 2;
    options.players = qwlocal::defaultPlayers(2, false);
    auto server = startOrWarn(options);
    QVERIFY(server);
    JoinFixture f(profileNamed(u"Patient"_qs));
    QVERIFY(f.show(*server));
    QString asked;
    NextDialog<QMessageBox> full([&asked, &choice](QMessageBox* box) {
        asked = box->text();
        box->findChild<QPushButton*>(choice)->click();
    });
    f.parts().joinButton->click();
    QVERIFY(full.answered());
    QCOMPARE(asked, u"Server is full (2/2)"_qs);
    auto* const cancel = f.browser->findChild<QPushButton*>(u"cancelWaitButton"_qs);
    if (then == u"watches"_qs) {
        QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 10000);
        QVERIFY(listedNamed(server->port(), u"Patient"_qs).spectator);
    } else if (then == u"slot frees"_qs) {
        // The wait must be under way before the player is removed; otherwise the slot could come
        // free before anyone was waiting for it.
        QTRY_COMPARE_WITH_TIMEOUT(
            f.message(), u"Waiting for a free slot on %1 (2/2)\u2026"_qs.arg(kServerName), 5000);
        // isVisibleTo() tells whether the button would show along with the window, so it works
        // even while the window itself is not on screen.
        QVERIFY(cancel->isVisibleTo(f.browser.get()));
        server->removePlayer(0);
        // The longer limit covers a poll that sees 1 of 2 places taken, the check that the slot is
        // still free, and the client's start.
        QTRY_COMPARE_WITH_TIMEOUT(f.outcome(), u"joined"_qs, 15000);
        QCOMPARE(f.message(),
                 u"A slot is free on %1 · Started brannix-qwclient on %1"_qs.arg(kServerName));
        QVERIFY(!listedNamed(server->port(), u"Patient"_qs).spectator);
        QVERIFY(!cancel->isVisibleTo(f.browser.get()));
    } else if (then == u"server goes"_qs) {
        QTRY_VERIFY_WITH_TIMEOUT(f.message().startsWith(u"Waiting"_qs), 5000);
        // Destroys the server in the middle of the wait; the pointer is null from here on.
        server.reset();
        const QString told =
            kServerName + u" stopped answering; no longer waiting for a free slot."_qs;
        // The list must hold just this one text, so polls that go unanswered may not each raise a
        // dialog.
        QTRY_COMPARE_WITH_TIMEOUT(f.dialogTexts(DialogType::Error), QStringList{told}, 15000);
        QCOMPARE(f.message(), told);
        QVERIFY(!f.browser->gameJoin()->isWaiting());
        QVERIFY(!QFile::exists(f.recordFile()));  // never started
    } else if (then == u"given up"_qs) {
        QTRY_VERIFY_WITH_TIMEOUT(f.message().startsWith(u"Waiting"_qs), 5000);
        cancel->click();
        QCOMPARE(f.message(), u"No longer waiting for a free slot"_qs);
        QVERIFY(!f.browser->gameJoin()->isWaiting());
        QVERIFY(!cancel->isVisibleTo(f.browser.get()));
        // A slot comes free with no one waiting: longer than a wait would
        // take to see it and find it still free.
        server->removePlayer(0);
        // A fixed wait, as there is no event to wait for when nothing should happen. The 2000 ms
        // on top of the confirm time leave room for ten polls at 200 ms.
        QTest::qWait(int(SlotTiming::fromEnvironment().confirm.count()) + 2000);
        QVERIFY(!QFile::exists(f.recordFile()));
        QCOMPARE(f.dialogTexts(DialogType::Error), QStringList());
    } else if (then == u"time runs out"_qs) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialogTexts(DialogType::Error).isEmpty(), 5000);
        const QString told = f.dialogTexts(DialogType::Error).first();
        QVERIFY2(told.startsWith(u"No slot came free on "_qs + kServerName), qPrintable(told));
        QCOMPARE(f.message(), told);
        QVERIFY(!f.browser->gameJoin()->isWaiting());
        QVERIFY(!QFile::exists(f.recordFile()));
    } else {
        QVERIFY(f.message().isEmpty());
        QVERIFY(!f.browser->gameJoin()->isWaiting());
        QVERIFY(!QFile::exists(f.recordFile()));
    }
}

void BrowserJoinTest::failedClients_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("told");
    // The double quotes keep the text as one argument, apostrophe included. The expected message
    // is the program's name, its exit status and then that text.
    QTest::newRow("exits at once")
        << u"'%1' --fail 1 \"Couldn't load gfx/palette.lmp\""_qs.arg(kStandIn)
        << u"brannix-qwclient exited with status 1: Couldn't load gfx/palette.lmp"_qs;
    // The 150 x's form one word with no space to wrap at, the hardest case for the window's width.
    const QString longLine = u"W_LoadWadFile: couldn't load gfx.wad from "_qs + QString(150, u'x');
    QTest::newRow("a long last line") << u"'%1' --fail 1 \"%2\""_qs.arg(kStandIn, longLine)
                                      << u"brannix-qwclient exited with status 1: "_qs + longLine;
    // The message names the program without its folder and ends with the system's reason for the
    // failed start.
    QTest::newRow("cannot start") << u"/nonexistent/ezquake"_qs
                                  << u"Cannot start ezquake: No such file or directory"_qs;
}

// In the status line and a dialog, with the program's name as run; a long
// message leaves the window as narrow as it was.
void BrowserJoinTest::failedClients()
{
    QFETCH(QString, command);
    QFETCH(QString, told);
    PlayerProfile profile;
    profile.command = command;
    JoinFixture f(profile);
    // A made-up row is enough, because the failure comes from the client command and no answer
    // from a server is needed.
    f.show(answeredRow(u"127.0.0.1:27002"_qs, "two", "dm2", 1, 8, 20));
    f.parts().joinButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogTexts(DialogType::Error), QStringList{told}, 10000);
    QCOMPARE(f.message(), told);
    f.showActive();
    // A window cannot be made smaller than its layout's minimum. If the status line demanded room
    // for its whole text, the size would stay above 640 and the comparison would time out.
    f.browser->resize(640, 430);
    QTRY_COMPARE(f.browser->size(), QSize(640, 430));
}

// Supplies main() with the application object that widgets need. The .moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BrowserJoinTest)
#include "tst_browser_join.moc"
