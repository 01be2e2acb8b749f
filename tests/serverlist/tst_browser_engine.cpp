// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's engine source against a master and servers on loopback:
// what it emits to the window, in which order, and what it asks the servers.
#include "engine/LoopPeer.h"
#include "support/Fixtures.h"
#include "support/HungNameServer.h"
#include "support/PrivateNetwork.h"
#include "support/SampleReply.h"

#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"
#include "serverlist/EngineSource.h"

#include <QElapsedTimer>
#include <QtTest>

#include <sys/resource.h>

namespace {

// The browser asks for the spectators and teams too.
const QByteArray kBrowserRequestBytes(kSpectatorStatusRequest.data(),
                                      qsizetype(kSpectatorStatusRequest.size()));
const QByteArray kMasterRequestBytes(engine::kMasterRequest.data(),
                                     qsizetype(engine::kMasterRequest.size()));

QString textOf(const Endpoint& endpoint) { return endpoint.text(); }

// A game server on loopback answering each status request with these datagrams.
std::unique_ptr<LoopPeer> server(std::vector<QByteArray> reply)
{
    return std::make_unique<LoopPeer>([reply](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kBrowserRequestBytes)
            for (const QByteArray& datagram : reply)
                self.reply(datagram);
    });
}

// Everything a source emits, in order.
struct Emitted {
    QStringList listed;
    std::vector<ServerRow> answered;
    std::vector<MasterReport> masters;
    std::vector<std::pair<int, int>> progress;
    int finished = 0;
    QStringList answeredUnlisted;  // answers emitted before their server was listed
    QStringList order;             // "listed", "answered", "master", "progress", "finished"

    explicit Emitted(ServerSource& source)
    {
        QObject::connect(&source, &ServerSource::serversListed,
                         [this](const QStringList& addresses) {
                             for (const QString& address : addresses) {
                                 listed << address;
                                 order << u"listed"_qs;
                             }
                         });
        QObject::connect(&source, &ServerSource::serversAnswered,
                         [this](const std::vector<ServerRow>& rows) {
                             for (const ServerRow& row : rows) {
                                 answered.push_back(row);
                                 if (!listed.contains(row.address))
                                     answeredUnlisted << row.address;
                                 order << u"answered"_qs;
                             }
                         });
        QObject::connect(&source, &ServerSource::masterOutcome, [this](const MasterReport& master) {
            masters.push_back(master);
            order << u"master"_qs;
        });
        QObject::connect(&source, &ServerSource::progress, [this](int done, int total) {
            progress.emplace_back(done, total);
            order << u"progress"_qs;
        });
        QObject::connect(&source, &ServerSource::finished, [this] {
            ++finished;
            order << u"finished"_qs;
        });
    }

    const ServerRow* row(const QString& address) const
    {
        for (const ServerRow& row : answered)
            if (row.address == address)
                return &row;
        return nullptr;
    }
};

SweepOptions quickOptions()
{
    SweepOptions options = EngineSource::browserSweepOptions();
    options.timeoutMs = 300;
    options.retries = 1;
    options.masterQuietGapMs = 50;
    return options;
}

}  // namespace

class BrowserEngineTest : public QObject {
    Q_OBJECT

private slots:
    void refreshAsksTheMastersThenTheirServers();
    void answersReadAsTheWindowReadsThem_data();
    void answersReadAsTheWindowReadsThem();
    void rowsShowBeforeTheListIsOver();
    void stopEndsTheRefresh();
    void aNewRefreshReplacesTheRunningOne();
    void aRefreshFromInsideASignalIsSafe_data();
    void aRefreshFromInsideASignalIsSafe();
    void refreshAloneEmitsTheAnswersAlone();
    void aLongAddressListUsesOneSocket();
    void theCapIsReported();
    void abandonedWhileLookingUp_data();
    void abandonedWhileLookingUp();
};

// One working master, one that refuses; its list names an answering server,
// one that answers garbage and a closed port; beside it the user's own
// servers, one spelled with a name.
void BrowserEngineTest::refreshAsksTheMastersThenTheirServers()
{
    auto good = server({kSampleReply});
    auto garbage = server({"hello, this is no game server"});
    const Endpoint closed{0x7F000001, unusedLoopbackPort()};
    auto own = server({kSampleReply});
    LoopPeer master([&](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kMasterRequestBytes)
            self.reply(masterListDatagram({good->endpoint(), garbage->endpoint(), closed,
                                           good->endpoint(), own->endpoint()}));
    });
    const QString refusing = u"127.0.0.1:%1"_qs.arg(unusedLoopbackPort());
    const QString ownByName = u"localhost:%1"_qs.arg(own->endpoint().port);

    EngineSource source(quickOptions());
    Emitted emitted(source);
    source.refresh({textOf(master.endpoint()), refusing}, {ownByName});
    QVERIFY(emitted.order.isEmpty());  // nothing is emitted from inside the call
    QTRY_COMPARE_WITH_TIMEOUT(emitted.finished, 1, 10000);

    // The user's server comes first, by the address its name was looked up
    // to, which is the master's entry too: one row, carrying the spelling.
    // The master's entries follow once each.
    const QString ownAddress = textOf(own->endpoint());
    QCOMPARE(emitted.listed, QStringList({ownAddress, textOf(good->endpoint()),
                                          textOf(garbage->endpoint()), textOf(closed)}));
    QCOMPARE(emitted.answered.size(), std::size_t(4));
    QCOMPARE(emitted.row(textOf(good->endpoint()))->state, ServerRow::State::Answered);
    QVERIFY(emitted.row(textOf(good->endpoint()))->spellings.isEmpty());
    QCOMPARE(emitted.row(ownAddress)->state, ServerRow::State::Answered);
    QCOMPARE(emitted.row(ownAddress)->spellings, QStringList({ownByName}));
    QVERIFY(emitted.row(ownByName) == nullptr);
    QCOMPARE(emitted.row(textOf(garbage->endpoint()))->state, ServerRow::State::NotStatus);
    QCOMPARE(emitted.row(textOf(closed))->state, ServerRow::State::NoAnswer);
    // The window's own request, once to a server that answers (the one
    // answering garbage is asked again within its attempts).
    for (const LoopPeer* peer : {good.get(), garbage.get(), own.get()})
        QCOMPARE(peer->receivedOf(kBrowserRequestBytes), peer->received());
    QCOMPARE(good->received(), 1);
    QCOMPARE(own->received(), 1);

    QCOMPARE(emitted.masters.size(), std::size_t(2));
    const MasterReport& listed = emitted.masters[0].master == textOf(master.endpoint())
                                     ? emitted.masters[0]
                                     : emitted.masters[1];
    const MasterReport& failed =
        &listed == &emitted.masters[0] ? emitted.masters[1] : emitted.masters[0];
    QCOMPARE(listed.listed, 4);
    QVERIFY(!listed.failed());
    QCOMPARE(failed.master, refusing);
    QVERIFY(failed.failed());

    QCOMPARE(emitted.progress.back(), std::make_pair(4, 4));
    QCOMPARE(emitted.order.back(), u"finished"_qs);
    QVERIFY(emitted.answeredUnlisted.isEmpty());
}

void BrowserEngineTest::answersReadAsTheWindowReadsThem_data()
{
    QTest::addColumn<std::vector<QByteArray>>("reply");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("maxPlayers");  // -1: the window shows none
    QTest::addColumn<int>("listedPlayers");

    QTest::newRow("two players") << std::vector<QByteArray>{kSampleReply} << QByteArray("My Srv")
                                 << QByteArray("e1m1") << 2 << 16 << 2;
    QTest::newRow("a real split reply, whole")
        << splitReply32() << QByteArray("Brannix local test server") << QByteArray("start") << 32
        << 32 << 32;
    // The window hides the map's label when the reply names none.
    QTest::newRow("no map, no maximum given")
        << std::vector<QByteArray>{kHeader + "\\hostname\\Bare\n"} << QByteArray("Bare")
        << QByteArray() << 0 << -1 << 0;
}

void BrowserEngineTest::answersReadAsTheWindowReadsThem()
{
    QFETCH(std::vector<QByteArray>, reply);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, map);
    QFETCH(int, listedPlayers);
    auto peer = server(reply);
    EngineSource source(quickOptions());
    Emitted emitted(source);
    source.refresh({}, {textOf(peer->endpoint())});
    QTRY_COMPARE_WITH_TIMEOUT(emitted.finished, 1, 10000);
    QCOMPARE(emitted.answered.size(), std::size_t(1));
    const ServerRow& row = emitted.answered[0];
    QCOMPARE(row.state, ServerRow::State::Answered);
    QCOMPARE(row.name, name);
    QCOMPARE(row.map, map);
    QTEST(row.players, "players");
    QTEST(row.maxPlayers.value_or(-1), "maxPlayers");
    QCOMPARE(int(row.playerList.size()), listedPlayers);
    QVERIFY(row.pingMs >= 0 && row.pingMs < 300);
    if (QTest::currentDataTag() == QByteArray("two players")) {
        // "3 12 45 50 "Player" "base" 4 13", "7 0 2 999 "Big Guy" "" 13 4"
        const PlayerInfo& first = row.playerList[0];
        QCOMPARE(first.name, QByteArray("Player"));
        using Numbers = std::vector<std::optional<int>>;
        QCOMPARE(Numbers({first.frags(), first.timeMinutes(), first.pingMs(), first.topColour(),
                          first.bottomColour()}),
                 Numbers({12, 45, 50, 4, 13}));
        const PlayerInfo& second = row.playerList[1];
        QCOMPARE(second.name, QByteArray("Big Guy"));
        QCOMPARE(Numbers({second.frags(), second.timeMinutes(), second.pingMs(), second.topColour(),
                          second.bottomColour()}),
                 Numbers({0, 2, 999, 13, 4}));
    }
}

// A master's servers are listed and asked as its datagram comes, long
// before its list can be over (a quiet gap of 5 s).
void BrowserEngineTest::rowsShowBeforeTheListIsOver()
{
    auto peer = server({kSampleReply});
    LoopPeer master([&](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kMasterRequestBytes)
            self.reply(masterListDatagram({peer->endpoint()}));
    });
    SweepOptions options = quickOptions();
    options.timeoutMs = 5000;
    options.masterQuietGapMs = 5000;
    EngineSource source(options);
    Emitted emitted(source);
    source.refresh({textOf(master.endpoint())}, {});
    QTRY_VERIFY(emitted.row(textOf(peer->endpoint())));
    QCOMPARE(emitted.listed, QStringList{textOf(peer->endpoint())});
    QCOMPARE(emitted.row(textOf(peer->endpoint()))->state, ServerRow::State::Answered);
    QVERIFY(emitted.masters.empty());
    QCOMPARE(peer->received(), 1);
    QVERIFY(emitted.answeredUnlisted.isEmpty());
}

// A refresh waiting for a master that never answers, and a server at hand.
struct WaitingRefresh {
    LoopPeer silentMaster;
    std::unique_ptr<LoopPeer> peer = server({kSampleReply});
    EngineSource source{slowOptions()};
    Emitted emitted{source};

    static SweepOptions slowOptions()
    {
        SweepOptions options = quickOptions();
        options.timeoutMs = 5000;
        return options;
    }

    bool start()
    {
        source.refresh({textOf(silentMaster.endpoint())}, {});
        return QTest::qWaitFor([this] { return silentMaster.received() == 1; });
    }
};

// Asks the server alone and waits for its answer. The engine runs its jobs
// one after the other and the source receives their results in the order
// they come, so whatever an ended job still had to emit comes before this
// answer: what was emitted before it is all there will ever be.
[[nodiscard]] bool laterAnswerEmitted(EngineSource& source, Emitted& emitted, const LoopPeer& peer)
{
    const std::size_t before = emitted.answered.size();
    source.refreshAlone({textOf(peer.endpoint())});
    return QTest::qWaitFor([&] { return emitted.answered.size() == before + 1; }, 10000);
}

void BrowserEngineTest::stopEndsTheRefresh()
{
    WaitingRefresh f;
    QVERIFY(f.start());
    f.source.stop();
    QCOMPARE(f.emitted.finished, 1);
    QVERIFY(laterAnswerEmitted(f.source, f.emitted, *f.peer));
    QCOMPARE(f.emitted.order, QStringList({u"progress"_qs, u"finished"_qs, u"answered"_qs}));

    // The source is free for the next refresh.
    f.source.refresh({}, {textOf(f.peer->endpoint())});
    QTRY_COMPARE(f.emitted.finished, 2);
    QCOMPARE(f.emitted.answered.size(), std::size_t(2));  // the one asked alone, and this one's
}

void BrowserEngineTest::aNewRefreshReplacesTheRunningOne()
{
    WaitingRefresh f;
    QVERIFY(f.start());
    f.source.refresh({}, {textOf(f.peer->endpoint())});
    QTRY_COMPARE(f.emitted.finished, 1);
    QVERIFY(laterAnswerEmitted(f.source, f.emitted, *f.peer));
    QCOMPARE(f.emitted.finished, 1);
    QCOMPARE(f.emitted.order.sliced(f.emitted.order.size() - 2),
             QStringList({u"finished"_qs, u"answered"_qs}));
    QVERIFY(f.emitted.masters.empty());  // the first refresh's master is never reported
    QCOMPARE(f.emitted.listed, QStringList{textOf(f.peer->endpoint())});
}

// A window may refresh or stop from a slot the running refresh is emitting
// to: the first run is destroyed from inside its own call out.
void BrowserEngineTest::aRefreshFromInsideASignalIsSafe_data()
{
    QTest::addColumn<bool>("onFinished");
    QTest::addColumn<bool>("stopFirst");
    QTest::newRow("refresh on an answer") << false << false;
    QTest::newRow("stop, refresh on an answer") << false << true;
    QTest::newRow("refresh on finished") << true << false;
}

void BrowserEngineTest::aRefreshFromInsideASignalIsSafe()
{
    QFETCH(bool, onFinished);
    QFETCH(bool, stopFirst);
    auto first = server({kSampleReply});
    auto second = server({kSampleReply});
    const QString firstAddress = textOf(first->endpoint());
    const QString secondAddress = textOf(second->endpoint());
    EngineSource source(quickOptions());
    Emitted emitted(source);
    bool again = true;
    auto refreshAgain = [&] {
        if (!std::exchange(again, false))
            return;
        if (stopFirst)
            source.stop();
        source.refresh({}, {secondAddress});
    };
    if (onFinished)
        QObject::connect(&source, &ServerSource::finished, refreshAgain);
    else
        QObject::connect(&source, &ServerSource::serversAnswered, refreshAgain);
    // Two spellings of one server: one row, emitted with the other spelling.
    const QString byName = u"localhost:"_qs + firstAddress.section(u':', 1);
    source.refresh({}, {firstAddress, byName});
    QTRY_VERIFY(emitted.row(secondAddress) != nullptr);
    QTRY_COMPARE(emitted.finished, (onFinished || stopFirst) ? 2 : 1);
    QVERIFY(laterAnswerEmitted(source, emitted, *second));
    QCOMPARE(emitted.finished, (onFinished || stopFirst) ? 2 : 1);
    emitted.order.removeLast();  // the later answer's
    QVERIFY(emitted.row(secondAddress)->answered());
    QCOMPARE(emitted.order.back(), u"finished"_qs);
}

// Servers asked alone are reported by their rows only, whatever became of
// them.
void BrowserEngineTest::refreshAloneEmitsTheAnswersAlone()
{
    auto peer = server({kSampleReply});
    const QString closed = u"127.0.0.1:%1"_qs.arg(unusedLoopbackPort());
    EngineSource source(quickOptions());
    Emitted emitted(source);
    source.refreshAlone({textOf(peer->endpoint()), closed, u"127.0.0.1:no-such-service"_qs});
    QTRY_COMPARE(emitted.answered.size(), std::size_t(3));
    // Nothing else follows: the run ends, and its end is not a refresh's.
    QVERIFY(laterAnswerEmitted(source, emitted, *peer));
    QCOMPARE(emitted.order, QStringList(4, u"answered"_qs));
    QCOMPARE(emitted.row(textOf(peer->endpoint()))->name, QByteArray("My Srv"));
    QCOMPARE(emitted.row(closed)->state, ServerRow::State::NoAnswer);
    QCOMPARE(emitted.row(u"127.0.0.1:no-such-service"_qs)->state, ServerRow::State::NoAnswer);
}

// An address list of thousands is asked from one socket: under the usual
// limit of 1,024 open files, 5,000 addresses (nobody listens there) are
// all answered as they are, and the process holds no more descriptors
// than before.
void BrowserEngineTest::aLongAddressListUsesOneSocket()
{
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_max, 1024);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto descriptors = [] { return QDir(u"/proc/self/fd"_qs).count(); };
    const uint before = descriptors();
    QStringList addresses;
    for (int i = 0; i < 5000; ++i)
        addresses << u"127.1.%1.%2:27500"_qs.arg(i / 250).arg(i % 250 + 1);
    uint most = 0;
    {
        EngineSource source(quickOptions());
        Emitted emitted(source);
        QObject::connect(&source, &ServerSource::serversAnswered,
                         [&] { most = std::max(most, descriptors()); });
        source.refreshAlone(addresses);
        QTRY_COMPARE_WITH_TIMEOUT(emitted.answered.size(), std::size_t(5000), 30000);
        for (const ServerRow& row : emitted.answered)
            QCOMPARE(row.state, ServerRow::State::NoAnswer);
    }
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    QCOMPARE_LE(most, before + 16);
}

// A master listing more than a refresh keeps: the first are rows, and the
// source reports to the window how many entries were left out.
void BrowserEngineTest::theCapIsReported()
{
    std::vector<Endpoint> listed;
    for (int i = 1; i <= 10; ++i)
        listed.push_back({0x7F010000 + std::uint32_t(i), 27500});
    LoopPeer master([&](LoopPeer& self, int, const QByteArray& bytes) {
        if (bytes == kMasterRequestBytes)
            self.reply(masterListDatagram(listed));
    });
    SweepOptions options = quickOptions();
    options.maxServers = 4;
    EngineSource source(options);
    Emitted emitted(source);
    std::vector<std::pair<qsizetype, qsizetype>> capped;
    QObject::connect(&source, &ServerSource::serversCapped, [&](qsizetype kept, qsizetype leftOut) {
        capped.emplace_back(kept, leftOut);
    });
    source.refresh({textOf(master.endpoint())}, {});
    QTRY_COMPARE_WITH_TIMEOUT(emitted.finished, 1, 10000);
    QCOMPARE(capped, (std::vector<std::pair<qsizetype, qsizetype>>{{4, 6}}));
    QCOMPARE(emitted.listed.size(), 4);
}

void BrowserEngineTest::abandonedWhileLookingUp_data()
{
    QTest::addColumn<QStringList>("masters");
    QTest::addColumn<QStringList>("servers");
    QTest::addColumn<bool>("stopped");
    const QString name = QString::fromLatin1(privatenetwork::kHungName);
    QTest::newRow("master") << QStringList{name + u":27000"_qs} << QStringList{} << false;
    QTest::newRow("server") << QStringList{} << QStringList{name + u":27500"_qs} << false;
    QTest::newRow("stopped, then destroyed")
        << QStringList{name + u":27000"_qs} << QStringList{} << true;
}

// The window's source goes at once while the name server leaves a name of
// its refresh unanswered, as when the program quits during a refresh.
void BrowserEngineTest::abandonedWhileLookingUp()
{
    BRANNIX_IN_HUNG_NETWORK();
    QFETCH(QStringList, masters);
    QFETCH(QStringList, servers);
    QFETCH(bool, stopped);
    HungNameServer nameServer;
    QVERIFY(nameServer.isListening());
    auto engine = std::make_unique<EngineSource>(quickOptions());
    ServerSource& source = *engine;
    Emitted emitted(source);
    source.refresh(masters, servers);
    QVERIFY(nameServer.waitForQuery(QString::fromLatin1(privatenetwork::kHungName)));
    QElapsedTimer clock;
    clock.start();
    if (stopped)
        source.stop();
    engine.reset();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(u"gone after %1 ms"_qs.arg(clock.elapsed())));
    QCOMPARE(emitted.finished, stopped ? 1 : 0);
    QVERIFY(emitted.listed.isEmpty() && emitted.answered.empty() && emitted.masters.empty());
}

QTEST_GUILESS_MAIN(BrowserEngineTest)
#include "tst_browser_engine.moc"
