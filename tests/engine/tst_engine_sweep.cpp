// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The engine's status queries in the test's event loop, against loopback
// peers whose scripts answer each request as it arrives.
#include "engine/LoopPeer.h"
#include "support/Fixtures.h"
#include "support/SampleReply.h"
#include "support/ServerFixture.h"

#include "core/WinsockErrors.h"
#include "engine/HostResolver.h"
#include "engine/SendPacer.h"
#include "engine/ServerSweep.h"
#include "query/StatusExchange.h"
#include "udppeer/UdpPeer.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <set>
#include <thread>

using State = ServerOutcome::State;

namespace {

const QByteArray kStatusRequestBytes(kStatusRequest.data(), qsizetype(kStatusRequest.size()));
// Shaped as the rest of a split reply: a reply whose settings line is empty.
const QByteArray kEmptySettingsReply = kHeader + "\n3 12 45 50 \"Player\" \"base\" 4 13\n";
// A whole reply whose last line has no newline, as some proxies send it.
const QByteArray kUnterminatedReply = kHeader + "\\hostname\\Proxy\\*version\\qwfwd 0.1";

QByteArray sized(int size)
{
    QByteArray reply = kSampleReply;
    reply.append(size - reply.size(), 'x');
    return reply;
}

enum Scenario {
    OneDatagram,
    SplitReply,
    LostRest,
    NonStatusThenReply,
    OnlyGarbage,
    TruncatedAtTheLimit,
    TruncatedAtTheBytes,
    ClosedPort,
    Silent,
    AnswersTheRetry,
    RestOnlyAfterRetry,
    OnlyARest,
    RestBeforeItsBeginning,
    SameUnterminatedReplyAgain,
    ChangingUnterminatedReply,
    WholeAtTheSplitSize,
    RepliesTwice,
    StrangerFirst,
    Datagram60000,
    Datagram60001,
};

// The datagrams a cut reply sends when nothing cuts it short: a beginning
// whose last line has no newline, then rests alike, each different.
std::vector<QByteArray> endlessReply(int count)
{
    std::vector<QByteArray> datagrams{kHeader + "\\hostname\\Endless\n1 0 0 0 \"p\""};
    for (int i = 1; i < count; ++i)
        datagrams.push_back(kHeader + QByteArray::number(i) + " 0 0 0 \"player\"");
    return datagrams;
}

// A cut reply whose rests are 30,000 bytes each: two of them fit the 64 kB
// a reply keeps beyond its first datagram, the third does not.
std::vector<QByteArray> bigRests()
{
    std::vector<QByteArray> datagrams{kHeader + "\\hostname\\Big\n1 0 0 0 \"p\""};
    for (int i = 1; i <= 3; ++i)
        datagrams.push_back(kHeader + QByteArray::number(i) + " 0 0 0 \"" + QByteArray(30000, 'p')
                            + '"');
    return datagrams;
}

// What the peer of a scenario sends for its n-th request.
void answer(Scenario scenario, LoopPeer& peer, int request, LoopPeer& stranger)
{
    const std::vector<QByteArray> split = splitReply32();
    switch (scenario) {
    case OneDatagram: peer.reply(kSampleReply); return;
    case SplitReply:
        for (const QByteArray& part : split)
            peer.reply(part);
        return;
    case LostRest:
        peer.reply(split[0]);
        if (request > 1)
            peer.reply(split[1]);
        return;
    case NonStatusThenReply:
        peer.reply("hello world");
        peer.reply(kSampleReply);
        return;
    case OnlyGarbage:
        peer.reply("hello world");
        peer.reply(QByteArray());
        peer.reply("\xFF\xFF\xFF\xFF"
                   "print\n");
        return;
    case TruncatedAtTheLimit:
        for (const QByteArray& part : endlessReply(70))
            peer.reply(part);
        return;
    case TruncatedAtTheBytes:
        for (const QByteArray& part : bigRests())
            peer.reply(part);
        return;
    case AnswersTheRetry:
        if (request > 1)
            peer.reply(kSampleReply);
        return;
    case RestOnlyAfterRetry:
        if (request > 1)
            peer.reply(kEmptySettingsReply);
        return;
    case OnlyARest:
        if (request == 1)
            peer.reply(kEmptySettingsReply);
        return;
    case RestBeforeItsBeginning:
        if (request > 1)
            peer.reply(split[0]);
        peer.reply(split[1]);
        return;
    case SameUnterminatedReplyAgain: peer.reply(kUnterminatedReply); return;
    case ChangingUnterminatedReply:
        peer.reply(kUnterminatedReply + QByteArray::number(request));
        return;
    case WholeAtTheSplitSize: peer.reply(split[0]); return;
    case RepliesTwice:
        peer.reply(kSampleReply);
        peer.reply(kSampleReply);
        return;
    case StrangerFirst:
        stranger.sendTo(peer.lastSender(), kHeader + "\\hostname\\Stranger\n");
        peer.reply(kSampleReply);
        return;
    case Datagram60000: peer.reply(sized(60000)); return;
    case Datagram60001: peer.reply(sized(60001)); return;
    case ClosedPort:
    case Silent: return;
    }
}

void runToTheEnd(ServerSweep& sweep)
{
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    QCOMPARE(sweep.start(), 0);
    QVERIFY(finished.wait(30000));
}

}  // namespace

class EngineSweepTest : public QObject {
    Q_OBJECT
private slots:
    void mayBeCut_data();
    void mayBeCut();
    void outcome_data();
    void outcome();
    void wholeReplyEndsAtOnce_data();
    void wholeReplyEndsAtOnce();
    void restWithinTheQuietGap_data();
    void restWithinTheQuietGap();
    void resultsAsTheyAreFinal();
    void inFlightLimitAndOneSocket();
    void lateReplyIsIgnored();
    void refusedAddresses();
    void resolver();
    void realServer_data();
    void realServer();
    void pingFromTheKernelsClock();
    void pacer_data();
    void pacer();
    void pacerOfAReceiveQueue_data();
    void pacerOfAReceiveQueue();
    void pacedRequests();
    void outcomeHandedOver();
    void dropsOfAFullQueueAreCounted();
};

void EngineSweepTest::mayBeCut_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("mayBeCut");
    const std::vector<QByteArray> split = splitReply32();
    QTest::newRow("captured 2 players, a zero byte after the newline")
        << fixtureBytes("mvdsv-2-players.bin") << false;
    QTest::newRow("captured 32 players, first part (1,318 bytes)") << split[0] << true;
    QTest::newRow("captured 32 players, rest (680 bytes)") << split[1] << false;
    QTest::newRow("1,023 bytes of text") << kHeader + QByteArray(1022, 'x') + "\n" << false;
    QTest::newRow("1,024 bytes of text") << kHeader + QByteArray(1023, 'x') + "\n" << true;
    QTest::newRow("cut between a line and its newline") << kSampleReply.chopped(1) << true;
    QTest::newRow("no newline, zero bytes after") << kSampleReply.chopped(1) + '\0' << true;
    QTest::newRow("header only") << kHeader << false;
}

void EngineSweepTest::mayBeCut()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, mayBeCut);
    QCOMPARE(::mayBeCut(datagram.toStdString()), mayBeCut);
}

void EngineSweepTest::outcome_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("afterRetry");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<QList<QByteArray>>("datagrams");

    const auto plain = QList<QByteArray>{kSampleReply};
    const std::vector<QByteArray> split = splitReply32();
    const auto whole = QList<QByteArray>(split.begin(), split.end());
    const std::vector<QByteArray> endless = endlessReply(64);
    const auto none = QList<QByteArray>{};
    const int answered = int(State::Answered);
    QTest::newRow("one datagram") << int(OneDatagram) << answered << 0 << 1 << false << false
                                  << plain;
    QTest::newRow("split reply") << int(SplitReply) << answered << 0 << 1 << false << false
                                 << whole;
    QTest::newRow("lost rest asked again, then whole")
        << int(LostRest) << answered << 0 << 2 << true << false << whole;
    QTest::newRow("not a status datagram, then the reply")
        << int(NonStatusThenReply) << answered << 0 << 1 << false << false << plain;
    QTest::newRow("only datagrams that are no status reply")
        << int(OnlyGarbage) << int(State::NotAStatusReply) << 0 << 3 << false << false << none;
    QTest::newRow("cut off at the datagram limit")
        << int(TruncatedAtTheLimit) << answered << 0 << 1 << false << true
        << QList<QByteArray>(endless.begin(), endless.end());
    const std::vector<QByteArray> big = bigRests();
    QTest::newRow("cut off at the bytes kept beyond the first datagram")
        << int(TruncatedAtTheBytes) << answered << 0 << 1 << false << true
        << QList<QByteArray>(big.begin(), big.begin() + 3);
    QTest::newRow("closed port, at once")
        << int(ClosedPort) << int(State::Failed) << int(Winsock::WSAECONNRESET) << 1 << false
        << false << none;
    QTest::newRow("silent: every attempt")
        << int(Silent) << int(State::TimedOut) << 0 << 3 << false << false << none;
    QTest::newRow("reply to the retry")
        << int(AnswersTheRetry) << answered << 0 << 2 << true << false << plain;
    // Shaped as the rest of a split reply: it is the answer once no attempt
    // brought a beginning, and it came after a retry.
    QTest::newRow("only a rest, after a retry")
        << int(RestOnlyAfterRetry) << answered << 0 << 3 << true << false
        << QList<QByteArray>{kEmptySettingsReply};
    QTest::newRow("only a rest, to the first attempt")
        << int(OnlyARest) << answered << 0 << 3 << false << false
        << QList<QByteArray>{kEmptySettingsReply};
    QTest::newRow("rest before its beginning, whole after the retry")
        << int(RestBeforeItsBeginning) << answered << 0 << 2 << true << false << whole;
    // A reply of the same shape again and again without a rest: that is how
    // the server sends it, whole; the third one stands.
    QTest::newRow("same unterminated reply three times")
        << int(SameUnterminatedReplyAgain) << answered << 0 << 3 << true << false
        << QList<QByteArray>{kUnterminatedReply};
    QTest::newRow("unterminated reply, changed on each retry")
        << int(ChangingUnterminatedReply) << answered << 0 << 3 << true << false
        << QList<QByteArray>{kUnterminatedReply + "3"};
    QTest::newRow("whole reply as long as a cut one, three times")
        << int(WholeAtTheSplitSize) << answered << 0 << 3 << true << false
        << QList<QByteArray>{split[0]};
    QTest::newRow("a copy kept once")
        << int(RepliesTwice) << answered << 0 << 1 << false << false << plain;
    QTest::newRow("a stranger's reply ignored")
        << int(StrangerFirst) << answered << 0 << 1 << false << false << plain;
    // Long enough to have been cut: asked again, and the reply of the same
    // shape stands the third time.
    QTest::newRow("60,000 bytes, the most a datagram may hold")
        << int(Datagram60000) << answered << 0 << 3 << true << false
        << QList<QByteArray>{sized(60000)};
    QTest::newRow("60,001 bytes") << int(Datagram60001) << int(State::Failed)
                                  << int(Winsock::WSAEMSGSIZE) << 1 << false << false << none;
}

void EngineSweepTest::outcome()
{
    QFETCH(int, scenario);
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(int, attempts);
    QFETCH(bool, afterRetry);
    QFETCH(bool, truncated);
    QFETCH(QList<QByteArray>, datagrams);

    LoopPeer stranger;
    LoopPeer peer([&](LoopPeer& self, int request, const QByteArray& bytes) {
        if (bytes == kStatusRequestBytes)
            answer(Scenario(scenario), self, request, stranger);
    });
    Endpoint server = peer.endpoint();
    if (scenario == ClosedPort)
        server.port = unusedLoopbackPort();
    // Long attempts where the reply should end the query before them.
    const bool waitsForAttempts = attempts > 1 || scenario == Silent;
    ServerSweep sweep(SweepOptions{waitsForAttempts ? 150 : 5000, 2, 8});
    QCOMPARE(sweep.addServer(server), std::optional<std::size_t>(0));
    runToTheEnd(sweep);

    const ServerOutcome& outcome = sweep.outcome(0);
    QCOMPARE(int(outcome.state), state);
    QCOMPARE(outcome.winsockError, error);
    QCOMPARE(outcome.attempts, attempts);
    QCOMPARE(outcome.afterRetry, afterRetry);
    QCOMPARE(outcome.truncated, truncated);
    QCOMPARE(outcome.pingMs.has_value(), state == int(State::Answered));
    QList<QByteArray> kept;
    for (const std::string& datagram : outcome.datagrams)
        kept.append(QByteArray::fromStdString(datagram));
    QCOMPARE(kept, datagrams);
    // One request per attempt, never more.
    if (scenario != ClosedPort)
        QCOMPARE(peer.received(), attempts);
}

void EngineSweepTest::wholeReplyEndsAtOnce_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("datagrams");
    QTest::newRow("one datagram") << int(OneDatagram) << 1;
    QTest::newRow("split reply, its rest whole") << int(SplitReply) << 2;
    QTest::newRow("not a status datagram first") << int(NonStatusThenReply) << 1;
}

// A reply that cannot have been cut adds no waiting: with attempts and
// quiet gaps of ten minutes, the run still ends as soon as it is in.
void EngineSweepTest::wholeReplyEndsAtOnce()
{
    QFETCH(int, scenario);
    QFETCH(int, datagrams);
    LoopPeer stranger;
    LoopPeer peer([&](LoopPeer& self, int request, const QByteArray&) {
        answer(Scenario(scenario), self, request, stranger);
    });
    constexpr int kTenMinutes = 600'000;
    ServerSweep sweep(SweepOptions{kTenMinutes, 2, 8, kTenMinutes, kTenMinutes});
    sweep.addServer(peer.endpoint());
    runToTheEnd(sweep);
    QCOMPARE(sweep.outcome(0).state, State::Answered);
    QCOMPARE(sweep.outcome(0).datagrams.size(), std::size_t(datagrams));
}

void EngineSweepTest::restWithinTheQuietGap_data()
{
    QTest::addColumn<double>("gapMs");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("datagrams");
    // On loopback the ping is far below the smallest gap, so the gap is its
    // smallest value.
    QTest::newRow("rest within the gap") << 400.0 << 20 << 2;
    QTest::newRow("rest after the gap, no attempt left") << 3.0 << 150 << 1;
}

// The rest of a split reply counts while it comes within the quiet gap
// after its first part; past the gap, with no attempt left, the part that
// came is the reply, and the run does not wait for more.
void EngineSweepTest::restWithinTheQuietGap()
{
    QFETCH(double, gapMs);
    QFETCH(int, pauseMs);
    QFETCH(int, datagrams);
    const std::vector<QByteArray> split = splitReply32();
    QObject pending;  // a rest not sent by the end of the test never is
    LoopPeer peer([&](LoopPeer& self, int, const QByteArray&) {
        self.reply(split[0]);
        QTimer::singleShot(pauseMs, &pending, [&self, &split] { self.reply(split[1]); });
    });
    ServerSweep sweep(SweepOptions{3000, 0, 1, gapMs, 1000});
    sweep.addServer(peer.endpoint());
    runToTheEnd(sweep);
    QCOMPARE(sweep.outcome(0).state, State::Answered);
    QCOMPARE(sweep.outcome(0).datagrams.size(), std::size_t(datagrams));
    QCOMPARE(sweep.outcome(0).attempts, 1);
}

// Each server is reported once, when it is final, with its index; the end
// comes after the last.
void EngineSweepTest::resultsAsTheyAreFinal()
{
    LoopPeer quick([](LoopPeer& self, int, const QByteArray&) { self.reply(kSampleReply); });
    LoopPeer silent;
    ServerSweep sweep(SweepOptions{200, 1, 8});
    sweep.addServer(silent.endpoint());
    sweep.addServer(quick.endpoint());
    std::vector<std::size_t> reported;
    bool finishedBeforeAll = false;
    connect(&sweep, &ServerSweep::serverFinished, this, [&](std::size_t index) {
        QCOMPARE_NE(sweep.outcome(index).state, State::Pending);
        reported.push_back(index);
    });
    connect(&sweep, &ServerSweep::finished, this,
            [&] { finishedBeforeAll = reported.size() != 2; });
    runToTheEnd(sweep);
    QCOMPARE(reported, (std::vector<std::size_t>{1, 0}));
    QVERIFY(!finishedBeforeAll);
    QVERIFY(sweep.isFinished());
}

// Every request leaves from one port; no more servers are asked at once
// than the in-flight limit allows.
void EngineSweepTest::inFlightLimitAndOneSocket()
{
    constexpr int kServers = 40;
    constexpr int kInFlight = 5;
    std::vector<std::unique_ptr<LoopPeer>> peers;
    std::set<quint16> senderPorts;
    std::vector<Endpoint> held;  // asked, not yet answered
    int mostAtOnce = 0;
    for (int i = 0; i < kServers; ++i)
        peers.push_back(std::make_unique<LoopPeer>([&, i](LoopPeer& self, int, const QByteArray&) {
            senderPorts.insert(self.lastSender().port);
            held.push_back(self.endpoint());
            mostAtOnce = std::max(mostAtOnce, int(held.size()));
            // Answered from the loop a little later, so that others are asked meanwhile.
            QTimer::singleShot(5, [&, i, &self = self] {
                self.reply(kHeader + "\\hostname\\" + QByteArray::number(i) + "\n");
                std::erase(held, self.endpoint());
            });
        }));
    ServerSweep sweep(SweepOptions{5000, 0, kInFlight});
    for (const auto& peer : peers)
        sweep.addServer(peer->endpoint());
    runToTheEnd(sweep);
    QCOMPARE(senderPorts.size(), std::size_t(1));
    QCOMPARE_LE(mostAtOnce, kInFlight);
    for (int i = 0; i < kServers; ++i) {
        QCOMPARE(peers[std::size_t(i)]->received(), 1);
        QCOMPARE(sweep.outcome(std::size_t(i)).datagrams,
                 std::vector<std::string>{
                     (kHeader + "\\hostname\\" + QByteArray::number(i) + "\n").toStdString()});
    }
}

// With one query at a time, the first server's reply comes while the second
// is being asked: it must not count for either.
void EngineSweepTest::lateReplyIsIgnored()
{
    LoopPeer next([](LoopPeer& self, int, const QByteArray&) { self.reply(kSampleReply); });
    LoopPeer late;
    ServerSweep sweep(SweepOptions{100, 0, 1});
    sweep.addServer(late.endpoint());
    sweep.addServer(next.endpoint());
    connect(&sweep, &ServerSweep::serverFinished, this, [&](std::size_t index) {
        if (index == 0)
            late.reply(kHeader + "\\hostname\\Late\n");
    });
    runToTheEnd(sweep);
    QCOMPARE(sweep.outcome(0).state, State::TimedOut);
    QVERIFY(sweep.outcome(0).datagrams.empty());
    QCOMPARE(sweep.outcome(1).datagrams, std::vector<std::string>{kSampleReply.toStdString()});
}

// An address that is no server address is refused, so nothing is ever
// sent to it; an address given twice is one server.
void EngineSweepTest::refusedAddresses()
{
    ServerSweep sweep;
    QVERIFY(!sweep.addServer({0, 27500}));
    QVERIFY(!sweep.addServer({0x00FFFFFF, 27500}));
    QVERIFY(!sweep.addServer({0xE0000001, 27500}));
    QVERIFY(!sweep.addServer({0xEFFFFFFA, 1900}));
    QVERIFY(!sweep.addServer({0xFFFFFFFF, 27500}));
    QVERIFY(!sweep.addServer({0x7F000001, 0}));
    QVERIFY(!sweep.addMaster({0xE0000001, 27000}));
    QCOMPARE(sweep.addServer({0x7F000001, 27500}), std::optional<std::size_t>(0));
    QCOMPARE(sweep.addServer({0xDFFFFFFF, 27500}), std::optional<std::size_t>(1));
    QCOMPARE(sweep.addServer({0x7F000001, 27500}), std::optional<std::size_t>(0));
    QCOMPARE(sweep.servers().size(), std::size_t(2));
    QVERIFY(!sweep.capped());
}

// Names are looked up off the loop's thread and reported back on it; a
// dotted address keeps the class library's forms.
void EngineSweepTest::resolver()
{
    HostResolver resolver;
    QSignalSpy resolved(&resolver, &HostResolver::resolved);
    std::map<QString, HostAddresses> results;
    connect(&resolver, &HostResolver::resolved, this,
            [&](const QString& host, const HostAddresses& result) {
                QCOMPARE(QThread::currentThread(), thread());
                results[host] = result;
            });
    for (const QString& host :
         {QStringLiteral("localhost"), QStringLiteral("127.1"), QStringLiteral("127.0.0.2")})
        resolver.lookUp(host);
    QCOMPARE(resolved.count(), 0);
    QCOMPARE(resolver.pending(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(resolved.count(), 3, 30000);
    QCOMPARE(resolver.pending(), 0);
    QCOMPARE(results[QStringLiteral("localhost")].error, 0);
    QVERIFY(std::ranges::count(results[QStringLiteral("localhost")].addresses, 0x7F000001u) == 1);
    QCOMPARE(results[QStringLiteral("127.1")].addresses, std::vector<std::uint32_t>{0x7F000001});
    QCOMPARE(results[QStringLiteral("127.0.0.2")].addresses,
             std::vector<std::uint32_t>{0x7F000002});
}

void EngineSweepTest::realServer_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("attempts");
    // 1,317 bytes of text: as long as the first part of a cut reply, so
    // the server is asked again, and the third reply of that shape stands.
    QTest::newRow("20 long names, whole in one datagram") << 20 << 1 << 3;
    QTest::newRow("32 long names, split") << 32 << 2 << 1;
}

// Every player of a real mvdsv server is counted, with no request more
// than the rule needs.
void EngineSweepTest::realServer()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    QFETCH(int, players);
    QFETCH(int, datagrams);
    QFETCH(int, attempts);
    qwlocal::ServerOptions options;
    options.players = qwlocal::defaultPlayers(players, true);
    options.maxClients = 32;
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    ServerSweep sweep;
    sweep.addServer({0x7F000001, server->port()});
    runToTheEnd(sweep);
    const ServerOutcome& outcome = sweep.outcome(0);
    QCOMPARE(outcome.state, State::Answered);
    QCOMPARE(outcome.datagrams.size(), std::size_t(datagrams));
    QCOMPARE(outcome.attempts, attempts);
    std::size_t lines = 0;
    for (const std::string& datagram : outcome.datagrams)
        lines += std::size_t(std::ranges::count(datagram, '\n'));
    QCOMPARE(lines, std::size_t(players + 1));  // the settings line, then one per player
}

// A server on a thread of its own, answering every request after a delay,
// so that it answers while the test's event loop is held up.
class ThreadedServer {
public:
    explicit ThreadedServer(std::chrono::milliseconds delay)
        : thread_([this, delay] {
              while (!stop_) {
                  const long got =
                      peer_.receiveInto(buffer_, sizeof buffer_, std::chrono::milliseconds(20));
                  if (got < 0)
                      continue;
                  std::this_thread::sleep_for(delay);
                  peer_.reply(kSampleReply.toStdString());
              }
          })
    {
    }
    ~ThreadedServer()
    {
        stop_ = true;
        thread_.join();
    }
    Endpoint endpoint() const { return {0x7F000001, peer_.port()}; }

private:
    udppeer::UdpPeer peer_;
    char buffer_[256];
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The ping is the time between the request leaving and the kernel's
// receive time of the reply: a reply read late, because the event loop was
// busy elsewhere, keeps its honest ping.
void EngineSweepTest::pingFromTheKernelsClock()
{
    constexpr int kBusyMs = 300;
    constexpr auto kDelay = std::chrono::milliseconds(20);
    ThreadedServer server(kDelay);
    ServerSweep sweep(SweepOptions{5000, 0, 8});
    sweep.addServer(server.endpoint());
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    // Once the request has left, the loop is held up past the moment the
    // reply arrives, so that the reply waits in the socket to be read.
    QTimer holdUp;
    connect(&holdUp, &QTimer::timeout, this, [&] {
        if (sweep.askedCount() == 0)
            return;
        holdUp.stop();
        QThread::msleep(kBusyMs);
    });
    holdUp.start(2);
    QCOMPARE(sweep.start(), 0);
    QVERIFY(finished.wait(30000));
    const ServerOutcome& outcome = sweep.outcome(0);
    QCOMPARE(outcome.state, State::Answered);
    QVERIFY(outcome.pingMs);
    QCOMPARE_GE(*outcome.pingMs, double(kDelay.count()));
    QCOMPARE_LT(*outcome.pingMs, kBusyMs / 2.0);
}

void EngineSweepTest::pacer_data()
{
    QTest::addColumn<double>("perSecond");
    QTest::addColumn<double>("burst");
    QTest::addColumn<int>("retries");  // spent before the new requests
    QTest::addColumn<int>("atOnce");   // new requests that may leave at once
    QTest::addColumn<int>("waitUs");   // then the wait for the next one
    QTest::newRow("a burst, then the rate") << 1000.0 << 4.0 << 0 << 4 << 1000;
    QTest::newRow("retries are not held back, new ones wait") << 1000.0 << 4.0 << 6 << 0 << 3000;
    QTest::newRow("no pacing") << 0.0 << 1.0 << 0 << 100 << 0;
}

void EngineSweepTest::pacer()
{
    QFETCH(double, perSecond);
    QFETCH(double, burst);
    QFETCH(int, retries);
    QFETCH(int, atOnce);
    QFETCH(int, waitUs);
    using Clock = SendPacer::Clock;
    const Clock::time_point now = Clock::now();
    SendPacer pacer(perSecond, burst);
    for (int i = 0; i < retries; ++i)
        pacer.spend(now);
    int started = 0;
    while (started < 100 && pacer.startsAllowed(now, 1) == 1) {
        pacer.spend(now);
        ++started;
    }
    QCOMPARE(started, atOnce);
    const auto wait =
        std::chrono::duration_cast<std::chrono::microseconds>(pacer.nextStart(now) - now);
    QCOMPARE(int(wait.count()), waitUs);
    QCOMPARE(pacer.startsAllowed(now + wait, 1), 1);
}

void EngineSweepTest::pacerOfAReceiveQueue_data()
{
    QTest::addColumn<qulonglong>("queueBytes");
    QTest::addColumn<double>("burst");
    QTest::addColumn<double>("perSecond");
    // Debian's default limit: 212,992 bytes asked, twice that granted.
    QTest::newRow("the usual queue") << qulonglong(425984) << 52.0 << 5200.0;
    QTest::newRow("a tiny queue") << qulonglong(4096) << 16.0 << 1600.0;
    QTest::newRow("a large queue") << qulonglong(64 << 20) << 1024.0 << 102400.0;
}

// Half the queue holds a burst of replies; it refills in the longest
// pause of the reader the queue can bear.
void EngineSweepTest::pacerOfAReceiveQueue()
{
    QFETCH(qulonglong, queueBytes);
    QFETCH(double, burst);
    QFETCH(double, perSecond);
    const SendPacer pacer = SendPacer::forReceiveBuffer(std::size_t(queueBytes));
    QCOMPARE(std::floor(pacer.burst()), burst);
    QCOMPARE(std::round(pacer.perSecond() / 100) * 100, perSecond);
}

// New requests leave no faster than the pacing allows: forty of them at
// 400 a second after a burst of ten take at least 30/400 s.
void EngineSweepTest::pacedRequests()
{
    constexpr int kServers = 40;
    std::vector<std::unique_ptr<LoopPeer>> peers;
    QElapsedTimer clock;
    std::vector<qint64> arrivals;
    for (int i = 0; i < kServers; ++i)
        peers.push_back(std::make_unique<LoopPeer>([&](LoopPeer& self, int, const QByteArray&) {
            arrivals.push_back(clock.nsecsElapsed());
            self.reply(kSampleReply);
        }));
    SweepOptions options{5000, 0, kServers};
    options.sendsPerSecond = 400;
    options.sendBurst = 10;
    ServerSweep sweep(options);
    for (const auto& peer : peers)
        sweep.addServer(peer->endpoint());
    clock.start();
    runToTheEnd(sweep);
    QCOMPARE(int(arrivals.size()), kServers);
    const double spreadMs = double(arrivals.back() - arrivals.front()) / 1e6;
    QCOMPARE_GE(spreadMs, 1000.0 * (kServers - 10) / 400 - 2);
}

// A final outcome's datagrams are handed over once; what stays is the rest.
void EngineSweepTest::outcomeHandedOver()
{
    LoopPeer peer([](LoopPeer& self, int, const QByteArray&) { self.reply(kSampleReply); });
    ServerSweep sweep(SweepOptions{5000, 0, 8});
    sweep.addServer(peer.endpoint());
    runToTheEnd(sweep);
    const ServerOutcome taken = sweep.takeOutcome(0);
    QCOMPARE(taken.datagrams, std::vector<std::string>{kSampleReply.toStdString()});
    QCOMPARE(taken.state, State::Answered);
    QVERIFY(sweep.outcome(0).datagrams.empty());
    QCOMPARE(sweep.outcome(0).state, State::Answered);
    QCOMPARE(sweep.outcome(0).pingMs, taken.pingMs);
}

// A flood from a stranger while the loop is held up overflows the
// socket's receive queue: the kernel's count of what it dropped is read.
void EngineSweepTest::dropsOfAFullQueueAreCounted()
{
    LoopPeer silent;
    LoopPeer stranger;
    ServerSweep sweep(SweepOptions{2000, 0, 8});
    sweep.addServer(silent.endpoint());
    QCOMPARE(sweep.start(), 0);
    QTRY_COMPARE(silent.received(), 1);
    QCOMPARE(sweep.receiveDrops(), 0u);
    const QByteArray big(60000, 'x');
    const Endpoint sweepPort{0x7F000001, sweep.localPort()};
    for (int i = 0; i < 1000; ++i)  // 60 MB, more than any queue holds
        stranger.sendTo(sweepPort, big);
    stranger.sendTo(sweepPort, "last");
    QTRY_COMPARE_GT(sweep.receiveDrops(), 0u);
    sweep.cancel();
}

QTEST_GUILESS_MAIN(EngineSweepTest)
#include "tst_engine_sweep.moc"
