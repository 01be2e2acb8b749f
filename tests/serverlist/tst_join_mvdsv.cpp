// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// From the list into the game against real mvdsv servers: the launcher
// starts the stand-in client with the profile's arguments and the server
// lists the player as the profile says, to play or to watch; passwords;
// a full server waited on until a slot comes free. Skipped where mvdsv is
// not installed.
#include "qwclient/ClientRecord.h"
#include "qwclient/ListedPlayers.h"
#include "serverlist/LaunchedClients.h"
#include "support/ServerFixture.h"

#include "serverlist/ClientLauncher.h"
#include "serverlist/JoinPlan.h"
#include "serverlist/SlotWaiter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(JoinMode)
Q_DECLARE_METATYPE(SlotStatus)

namespace {

using namespace std::chrono_literals;

const QString kStandIn = QStringLiteral(QWCLIENT_EXE);

// The stand-in as the user's client command, gone after a minute at the
// latest should a test break off before it stops it.
PlayerProfile profileNamed(const QString& name)
{
    PlayerProfile profile;
    profile.name = name;
    profile.command = u"'%1' --quit-after 60"_qs.arg(kStandIn);
    return profile;
}

QString addressOf(const qwlocal::LocalServer& server)
{
    return u"127.0.0.1:"_qs + QString::number(server.port());
}

// Joins with the profile through the plan and the launcher; the record
// file shows what the client read.
class Join {
public:
    Join() : launcher(dir.filePath(u"client.log"_qs), {2s, ClientLog::kMaxBytes, 10s})
    {
        qputenv("BRANNIX_QWCLIENT_RECORD", QFile::encodeName(recordFile()));
    }
    ~Join() { qunsetenv("BRANNIX_QWCLIENT_RECORD"); }

    LaunchResult start(const PlayerProfile& profile, const JoinRequest& request)
    {
        plan = planJoin(profile, request, dir.path());
        if (plan.problem)
            return {0, plan.problem->text, {}};
        const LaunchResult result = launcher.launch(plan.command, plan.folder);
        if (result.started())
            clients.add(result.pid);
        return result;
    }
    QString recordFile() const { return dir.filePath(u"record.txt"_qs); }
    QString outcome() const
    {
        const auto record = ClientRecord::read(recordFile());
        return record ? record->outcome() : QString();
    }

    QTemporaryDir dir;
    ClientLauncher launcher;
    JoinPlan plan;
    LaunchedClients clients;
};

}  // namespace

class JoinMvdsvTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listedAsTheProfileSays_data();
    void listedAsTheProfileSays();
    void namesReachTheServerWhole_data();
    void namesReachTheServerWhole();
    void passwords_data();
    void passwords();
    void fullServerWaitedOn();

private:
    std::unique_ptr<qwlocal::LocalServer> open_;
    std::unique_ptr<qwlocal::LocalServer> guarded_;
};

void JoinMvdsvTest::initTestCase()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    open_ = startOrWarn(joinServer(false));
    QVERIFY(open_);
    guarded_ = startOrWarn(joinServer(true));
    QVERIFY(guarded_);
}

void JoinMvdsvTest::listedAsTheProfileSays_data()
{
    QTest::addColumn<JoinMode>("mode");
    QTest::newRow("join") << JoinMode::Play;
    QTest::newRow("observe") << JoinMode::Observe;
}

void JoinMvdsvTest::listedAsTheProfileSays()
{
    QFETCH(JoinMode, mode);
    PlayerProfile profile = profileNamed(u"Big Guy"_qs);
    profile.team = u"red"_qs;
    profile.topColour = 4;
    profile.bottomColour = 9;
    Join join;
    QSignalSpy kept(&join.launcher, &ClientLauncher::keptRunning);
    const LaunchResult result = join.start(profile, {addressOf(*open_), mode, {}});
    QVERIFY2(result.started(), qPrintable(result.error));
    QTRY_COMPARE_WITH_TIMEOUT(join.outcome(), u"joined"_qs, 10000);
    const ListedPlayer player = listedNamed(open_->port(), profile.name);
    QCOMPARE(player.name, profile.name);
    QCOMPARE(player.team, profile.team);
    QCOMPARE(player.topColour, 4);
    QCOMPARE(player.bottomColour, 9);
    QCOMPARE(player.spectator, mode == JoinMode::Observe);
    QVERIFY(kept.wait(10000));  // and it stays
    QCOMPARE(ClientRecord::read(join.recordFile())->arguments(), join.plan.command.mid(1));
}

void JoinMvdsvTest::namesReachTheServerWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a leading -") << u"-=X=-"_qs;
    QTest::newRow("slashes") << u"//A"_qs;
    QTest::newRow("an apostrophe") << u"Sarge 'Lee'"_qs;
    QTest::newRow("shell characters") << u"~ * `id` &|<>"_qs;
    QTest::newRow("spaces inside") << u"Old  Tom"_qs;
    QTest::newRow("beyond ASCII") << u"Ränger"_qs;
}

void JoinMvdsvTest::namesReachTheServerWhole()
{
    QFETCH(QString, name);
    Join join;
    const LaunchResult result = join.start(profileNamed(name), {addressOf(*open_), {}, {}});
    QVERIFY2(result.started(), qPrintable(result.error));
    QTRY_COMPARE_WITH_TIMEOUT(join.outcome(), u"joined"_qs, 10000);
    QCOMPARE(listedNamed(open_->port(), name).name, name);
}

void JoinMvdsvTest::passwords_data()
{
    QTest::addColumn<JoinMode>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("refusal");  // empty: joins
    QTest::newRow("join with the password")
        << JoinMode::Play << QString::fromLatin1(kJoinPassword) << QString();
    QTest::newRow("join without") << JoinMode::Play << QString()
                                  << u"server requires a password"_qs;
    QTest::newRow("join with the spectators' password")
        << JoinMode::Play << QString::fromLatin1(kWatchPassword)
        << u"server requires a password"_qs;
    QTest::newRow("observe with the spectators' password")
        << JoinMode::Observe << QString::fromLatin1(kWatchPassword) << QString();
    QTest::newRow("observe without")
        << JoinMode::Observe << QString() << u"requires a spectator password"_qs;
}

// A refused client ends at once; the launcher reports the server's reason
// from the log's last line.
void JoinMvdsvTest::passwords()
{
    QFETCH(JoinMode, mode);
    QFETCH(QString, password);
    QFETCH(QString, refusal);
    const QString name = u"Guest %1"_qs.arg(QString::fromLatin1(QTest::currentDataTag())).left(31);
    Join join;
    QSignalSpy exited(&join.launcher, &ClientLauncher::exited);
    const LaunchResult result =
        join.start(profileNamed(name), {addressOf(*guarded_), mode, password});
    QVERIFY2(result.started(), qPrintable(result.error));
    if (refusal.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(join.outcome(), u"joined"_qs, 10000);
        QCOMPARE(listedNamed(guarded_->port(), name).spectator, mode == JoinMode::Observe);
        return;
    }
    QVERIFY(exited.wait(10000));
    QCOMPARE(exited.first().value(1).toBool(), true);
    const QString message = exited.first().value(2).toString();
    QVERIFY2(message.startsWith(u"brannix-qwclient exited with status 1: brannix-qwclient: "
                                "refused: "_qs),
             qPrintable(message));
    QVERIFY2(message.contains(refusal), qPrintable(message));
    QCOMPARE(listedNamed(guarded_->port(), name).topColour, -1);  // not listed
}

// Two slots taken by fake players: joining is refused, the waiter reports
// 2/2 until one leaves, and then the client joins.
void JoinMvdsvTest::fullServerWaitedOn()
{
    qwlocal::ServerOptions options;
    options.maxClients = 2;
    options.players = qwlocal::defaultPlayers(2, false);
    const auto server = startOrWarn(options);
    QVERIFY(server);
    Join join;
    QSignalSpy exited(&join.launcher, &ClientLauncher::exited);
    QVERIFY(join.start(profileNamed(u"Patient"_qs), {addressOf(*server), {}, {}}).started());
    QVERIFY(exited.wait(10000));
    QVERIFY2(exited.first().value(2).toString().contains(u"server is full"_qs),
             qPrintable(exited.first().value(2).toString()));

    // The slot confirmed as the program does: a join in the two seconds
    // after the player left would be refused as full.
    SlotWaiter waiter({u"127.0.0.1"_qs, server->port()}, {200ms, 60s, 3, SlotTiming().confirm});
    QSignalSpy changed(&waiter, &SlotWaiter::statusChanged);
    QSignalSpy free(&waiter, &SlotWaiter::slotFree);
    waiter.start();
    QVERIFY(changed.wait(5000));
    const SlotStatus full = changed.first().value(0).value<SlotStatus>();
    QCOMPARE(waitingText(QString::fromLatin1(full.name), full),
             u"Waiting for a free slot on Brannix local test server (2/2)\u2026"_qs);
    // A free slot would be reported at a poll: two polls' time with the server
    // full must pass for real to show that none is.
    QTest::qWait(500);
    QVERIFY(free.isEmpty());

    server->removePlayer(0);
    QVERIFY(free.wait(5000));
    QCOMPARE(free.first().value(0).value<SlotStatus>().players, 1);
    const LaunchResult result =
        join.start(profileNamed(u"Patient"_qs), {addressOf(*server), {}, {}});
    QVERIFY2(result.started(), qPrintable(result.error));
    QTRY_COMPARE_WITH_TIMEOUT(join.outcome(), u"joined"_qs, 10000);
    QCOMPARE(listedNamed(server->port(), u"Patient"_qs).name, u"Patient"_qs);
}

QTEST_GUILESS_MAIN(JoinMvdsvTest)
#include "tst_join_mvdsv.moc"
