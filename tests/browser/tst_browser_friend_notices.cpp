// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What follows each refresh of the Server Browser, over its own engine
// source against real mvdsv servers, on a session bus of the test's own
// with dunst: a friend already playing is told once, one who joins later
// at the next watch, a stranger never; without a notification service the
// status line tells; Join in the notice starts the game; the history file,
// read back with sqlite3, holds the refreshes and sightings, and one that
// cannot be used is told once while the refreshes go on.
#include "browser/BrowserFixture.h"
#include "browser/GameJoin.h"
#include "browser/WatchTimer.h"
#include "qwclient/ClientRecord.h"
#include "serverlist/EngineSource.h"
#include "serverlist/LaunchedClients.h"
#include "serverlist/NotificationDesk.h"
#include "serverlist/SqliteFiles.h"
#include "support/ServerFixture.h"

#include <QCheckBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWaitMs = 15000;
// Long enough for a notice that should not come to have reached dunst.
constexpr int kSettleMs = 2000;
const QString kStandIn = QStringLiteral(QWCLIENT_EXE);
const QString kBravoNotice = u"Brannix|Ranger is playing|Bravo Fort \u00b7 dm4 \u00b7 2/16"_qs;

QString addressOf(const qwlocal::LocalServer& server)
{
    return u"127.0.0.1:"_qs + QString::number(server.port());
}

// The window over the engine, asking only the servers of its address list.
struct FriendsFixture : Form1Fixture {
    ConfigHome config;
    EnvironmentScope noMasters{"BRANNIX_MASTERS", ""};
    EnvironmentScope noRunFriends{kFriendsVariable, QByteArray()};
    EngineSource source;
    std::unique_ptr<TForm2> editor;
    std::unique_ptr<ServerBrowser> browser;

    FriendsFixture(const QStringList& servers, const QByteArray& friends)
    {
        write(u"adrlist.txt"_qs, servers.join(u"\r\n"_qs).toLatin1());
        write(u"friends.txt"_qs, friends);
        editor = std::make_unique<TForm2>(*form->addr);
        browser = std::make_unique<ServerBrowser>(source, *form, *editor);
        parts().addressList->setChecked(true);
        dialogs.clear();
    }
    ~FriendsFixture()
    {
        browser.reset();
        editor.reset();
    }

    BrowserParts parts() const { return BrowserParts(*browser); }
    QString status() const { return parts().statusLine->text(); }
    bool done() const { return !parts().stopButton->isEnabled(); }
    [[nodiscard]] bool refreshed()
    {
        browser->refresh();
        return QTest::qWaitFor([this] { return done(); }, kWaitMs);
    }
    const ServerRow* row(const qwlocal::LocalServer& server) const
    {
        return browser->model()->row(browser->model()->rowOf(addressOf(server)));
    }
};

}  // namespace

class FriendNoticesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void playingFriendToldOnce();
    void joiningFriendToldAtTheNextWatch();
    void noServiceInTheStatusLine_data();
    void noServiceInTheStatusLine();
    void joinFromTheNotice();
    void historyReadBack();
    void unusableHistoryToldOnce_data();
    void unusableHistoryToldOnce();

private:
    QStringList newNotices() const { return desk_->received().mid(seen_); }

    std::unique_ptr<NotificationDesk> desk_;
    qsizetype seen_ = 0;  // notifications dunst had before this test
    std::unique_ptr<qwlocal::LocalServer> bravo_;
    std::unique_ptr<qwlocal::LocalServer> charlie_;
    QStringList servers_;
};

void FriendNoticesTest::initTestCase()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    if (!NotificationDesk::missingTools().isEmpty())
        QSKIP(qPrintable(NotificationDesk::missingTools() + u" not installed"_qs));
    // Before anything asks for the session bus: the window's notices go to this one.
    desk_ = std::make_unique<NotificationDesk>(NotificationDesk::Services::None);
    QVERIFY2(desk_->problem().isEmpty(), qPrintable(desk_->problem()));
    qputenv("DBUS_SESSION_BUS_ADDRESS", desk_->address().toUtf8());
    qwlocal::ServerOptions options;
    options.hostname = "Bravo Fort";
    options.map = "dm4";
    options.maxClients = 16;
    options.players = qwlocal::playersNamed({"Ranger", "Big Guy"});
    bravo_ = startOrWarn(options);
    QVERIFY(bravo_);
    options.hostname = "Charlie Keep";
    options.map = "e1m2";
    options.maxClients = 8;
    options.players = qwlocal::playersNamed({"Sarge"});
    charlie_ = startOrWarn(options);
    QVERIFY(charlie_);
    servers_ = QStringList{addressOf(*bravo_), addressOf(*charlie_)};
}

void FriendNoticesTest::init()
{
    if (!desk_->serviceRunning())
        QVERIFY(desk_->startDunst());
    desk_->dunstctl({QStringLiteral("close-all")});
    seen_ = desk_->received().size();
}

// Ranger at the first refresh gives one notice, and none at the next;
// Sarge, no friend, none at all.
void FriendNoticesTest::playingFriendToldOnce()
{
    FriendsFixture f(servers_, "# friends\nRANGER\n");
    QVERIFY(f.refreshed());
    QTRY_COMPARE_WITH_TIMEOUT(newNotices(), QStringList{kBravoNotice}, kWaitMs);
    QVERIFY(f.refreshed());
    QTest::qWait(kSettleMs);
    QCOMPARE(newNotices(), QStringList{kBravoNotice});
    QVERIFY(f.row(*charlie_)->answered());
    QVERIFY2(!f.status().contains(u"Ranger"_qs), qPrintable(f.status()));
}

// The window is never shown: the watch refreshes on its own. Phobos joins
// Charlie Keep after a refresh that did not find him, and the next watch's
// refresh tells of him; the window shows the servers when it opens.
void FriendNoticesTest::joiningFriendToldAtTheNextWatch()
{
    const EnvironmentScope everySecond(WatchTimer::kSecondsVariable, "1");
    FriendsFixture f(servers_, "phobos\n");
    f.browser->findChild<QCheckBox*>(QStringLiteral("watchFriends"))->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.row(*charlie_) && f.row(*charlie_)->answered() && f.done(), kWaitMs);
    QCOMPARE(f.row(*charlie_)->players, 1);

    QProcess phobos;
    phobos.start(kStandIn, {u"--quit-after"_qs, u"60"_qs, u"+name"_qs, u"Phobos"_qs, u"+connect"_qs,
                            addressOf(*charlie_)});
    QVERIFY(phobos.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(
        newNotices(),
        QStringList{u"Brannix|Phobos is playing|Charlie Keep \u00b7 e1m2 \u00b7 2/8"_qs}, kWaitMs);
    QVERIFY(!f.browser->isVisible());
    phobos.terminate();
    QVERIFY(phobos.waitForFinished());

    f.browser->show();
    QTRY_COMPARE(f.browser->filter()->rowCount(), 2);
}

void FriendNoticesTest::noServiceInTheStatusLine_data()
{
    QTest::addColumn<QByteArray>("friends");
    QTest::addColumn<QStringList>("told");  // each in the status line
    QTest::newRow("one friend") << QByteArray("ranger\n")
                                << QStringList{u"Ranger is playing on Bravo Fort"_qs};
    QTest::newRow("three friends")
        << QByteArray("ranger\n*big*\nSarge\n")
        << QStringList{u"3 friends playing: "_qs, u"Ranger on Bravo Fort"_qs,
                       u"Big Guy on Bravo Fort"_qs, u"Sarge on Charlie Keep"_qs};
}

// dunst stopped, and no service the bus could start: the status line names
// the friends and why there are no notices, then says no more of it.
void FriendNoticesTest::noServiceInTheStatusLine()
{
    QFETCH(QByteArray, friends);
    QFETCH(QStringList, told);
    QVERIFY(desk_->stopDunst());
    FriendsFixture f(servers_, friends);
    QVERIFY(f.refreshed());
    QTRY_VERIFY_WITH_TIMEOUT(f.status().contains(u"no desktop notifications: "_qs), kWaitMs);
    for (const QString& text : told)
        QVERIFY2(f.status().contains(text), qPrintable(f.status()));
    QVERIFY(f.dialogTexts().isEmpty());
    QVERIFY(f.refreshed());
    QTest::qWait(kSettleMs);
    QVERIFY2(!f.status().contains(u"notifications"_qs) && !f.status().contains(u"playing"_qs),
             qPrintable(f.status()));
    QCOMPARE(newNotices(), QStringList());
}

// Join in dunst's notice starts the player's client on Ranger's server, as
// the window's Join does.
void FriendNoticesTest::joinFromTheNotice()
{
    FriendsFixture f(servers_, "ranger\n");
    QTemporaryDir recordDir;
    const QString record = recordDir.filePath(u"record.txt"_qs);
    const EnvironmentScope recorded("BRANNIX_QWCLIENT_RECORD", QFile::encodeName(record));
    LaunchedClients clients;
    QObject::connect(f.browser->gameJoin(), &GameJoin::started,
                     [&clients](qint64 pid) { clients.add(pid); });
    PlayerProfile profile;
    profile.name = u"Watcher"_qs;
    profile.command = u"'%1' --quit-after 60"_qs.arg(kStandIn);
    savePlayer(*f.browser, profile);
    QVERIFY(f.refreshed());
    QTRY_COMPARE_WITH_TIMEOUT(newNotices(), QStringList{kBravoNotice}, kWaitMs);
    desk_->dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    const auto outcome = [&record] {
        const auto read = ClientRecord::read(record);
        return read ? read->outcome() : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(outcome(), u"joined"_qs, kWaitMs);
    QCOMPARE(ClientRecord::read(record)->value(u"connect"_qs), addressOf(*bravo_));
    QVERIFY2(f.browser->gameJoin()->message().contains(u"Bravo Fort"_qs),
             qPrintable(f.browser->gameJoin()->message()));
}

// Two refreshes: both in the file, each server's players, maximum and map,
// and Ranger seen at each.
void FriendNoticesTest::historyReadBack()
{
    if (sqlitefiles::sqlite3().isEmpty())
        QSKIP("sqlite3 is not installed");
    FriendsFixture f(servers_, "ranger\n");
    QVERIFY(f.refreshed());
    QVERIFY(f.refreshed());
    const QString file = ServerBrowser::historyFile();
    QTRY_COMPARE_WITH_TIMEOUT(sqlitefiles::ask(file, u"SELECT COUNT(*) FROM refreshes"_qs),
                              QStringList{u"2"_qs}, kWaitMs);
    QCOMPARE(sqlitefiles::ask(file, u"SELECT CAST(s.name AS TEXT), x.players, x.max_players,"
                                    " CAST(m.name AS TEXT) FROM samples x"
                                    " JOIN servers s ON s.id = x.server JOIN maps m ON m.id = x.map"
                                    " ORDER BY x.refresh, s.name"_qs),
             QStringList({u"Bravo Fort|2|16|dm4"_qs, u"Charlie Keep|1|8|e1m2"_qs,
                          u"Bravo Fort|2|16|dm4"_qs, u"Charlie Keep|1|8|e1m2"_qs}));
    QCOMPARE(sqlitefiles::ask(file, u"SELECT CAST(g.name AS TEXT), s.address FROM sightings g"
                                    " JOIN servers s ON s.id = g.server ORDER BY g.refresh"_qs),
             QStringList({u"Ranger|"_qs + addressOf(*bravo_), u"Ranger|"_qs + addressOf(*bravo_)}));
    QVERIFY2(!f.status().contains(u"History"_qs), qPrintable(f.status()));
}

void FriendNoticesTest::unusableHistoryToldOnce_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("corrupt") << u"garbage"_qs;
    QTest::newRow("read-only") << u"read-only"_qs;
}

// The history file cannot be used: said once in the status line, no
// dialog, and the refreshes go on with every server.
void FriendNoticesTest::unusableHistoryToldOnce()
{
    QFETCH(QString, damage);
    if (sqlitefiles::sqlite3().isEmpty())
        QSKIP("sqlite3 is not installed");
    FriendsFixture f(servers_, "ranger\n");
    const QString file = ServerBrowser::historyFile();
    std::unique_ptr<sqlitefiles::ReadOnly> readOnly;
    if (damage == u"garbage") {
        QByteArray bytes;
        for (int n = 0; n < 1024; ++n)
            bytes += QByteArray::number(QRandomGenerator::global()->generate(), 16);
        f.write(QLatin1String(kHistoryFile), bytes);
    } else {
        QVERIFY(sqlitefiles::ask(file, u"CREATE TABLE theirs (x);"_qs).isEmpty());
        readOnly = std::make_unique<sqlitefiles::ReadOnly>(file);
        if (!readOnly->held())
            QSKIP("the file system cannot make a file read-only for root");
    }
    QVERIFY(f.refreshed());
    QTRY_VERIFY_WITH_TIMEOUT(f.status().contains(u"History is off for this run: "_qs), kWaitMs);
    QVERIFY(f.refreshed());
    QVERIFY(f.refreshed());
    QCOMPARE(f.status().count(u"History is off"_qs), 1);
    QVERIFY2(f.status().startsWith(u"2 of 2 servers answered · 3 players"_qs),
             qPrintable(f.status()));
    QVERIFY(f.dialogTexts().isEmpty());
}

QTEST_MAIN(FriendNoticesTest)
#include "tst_browser_friend_notices.moc"
