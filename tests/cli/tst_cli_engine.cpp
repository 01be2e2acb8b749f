// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The query engine against loopback peers, stepped from the test so that
// each peer acts exactly when the request reached it.
#include "cli/CliTestSupport.h"
#include "support/UdpPeer.h"

#include "cli/QueryEngine.h"
#include "core/WinsockErrors.h"
#include "query/StatusReply.h"

#include <QtTest>

#include <arpa/inet.h>

#include <thread>

using namespace clitest;
using State = QueryOutcome::State;

namespace {

// What the peer does once the request has reached it. outcome_data() passes the value as an int
// beside the result it must lead to, and the switch in outcome() acts it out. Silent and
// ClosedPort have no case there, since in both nothing is sent back.
enum Scenario {
    Replies,
    Silent,
    ClosedPort,
    StrangerFirst,
    RepliesTwice,
    Datagram60000,
    Datagram60001,
    SplitReply,
    AnswersTheRetry,
    EmptySettingsLine,
    EmptySettingsLineToTheRetry,
    RestBeforeItsBeginning,
    NotAReply,
    EmptyDatagram,
    NotAReplyThenReply,
    TooManyDatagrams,
};

// The header is followed at once by a newline, so there is no settings text, and then comes one
// player line.
const QByteArray kEmptySettingsReply = kHeader + "\n3 12 45 50 \"Player\" \"base\" 4 13\n";

// A reply's beginning and more continuations than a reply may have.
QList<QByteArray> overlongReply()
{
    // One beginning and kMaxDatagramsPerReply + 6 continuations make 7 datagrams more than the
    // engine keeps. The numbers start at 1 and differ from one datagram to the next, because a
    // repeated datagram is kept only once and would not count towards the limit.
    QList<QByteArray> datagrams{kHeader + "\\hostname\\Long\\maxclients\\99\n"};
    for (int i = 1; i <= int(kMaxDatagramsPerReply) + 6; ++i)
        datagrams.append(kHeader + QByteArray::number(i) + " 0 0 0 \"p\" \"base\" 0 0\n");
    return datagrams;
}

// The sample reply filled up with x to exactly `size` bytes, which must not be less than the
// sample's own length. The rows use it on both sides of the size limit: 60000 bytes are still a
// reply, 60001 are an error.
QByteArray sized(int size)
{
    QByteArray reply = kSampleReply;
    reply.append(size - reply.size(), 'x');
    return reply;
}

// Steps until the first server has been asked twice, or gives up after 100 steps. It reports
// nothing itself: the callers' next peer.receive() fails the test when no second request came.
void awaitSecondAttempt(QueryEngine& engine)
{
    for (int i = 0; i < 100 && engine.outcomes()[0].attempts < 2; ++i)
        engine.step(20);
}

// The bound of 1000 steps turns an engine that does not come to an end into a failed check
// afterwards, not a test that hangs.
void finish(QueryEngine& engine)
{
    for (int i = 0; i < 1000 && !engine.finished(); ++i)
        engine.step(20);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the one
// named without it. Engine and peers share the test's thread, so the engine moves on only inside
// step().
class CliEngineTest : public QObject {
    Q_OBJECT
private slots:
    void outcome_data();
    void outcome();
    void lateReplyIsIgnored();
    void restOfASplitReplyWithinTheQuietGap_data();
    void restOfASplitReplyWithinTheQuietGap();
    void oneSocketForManyServers();
};

// The datagrams column is what the outcome must hold, in order. For the split reply, the replies
// to a retry and the rest before its beginning it is also what the peer sends, so a change there
// alters both sides of the test.
void CliEngineTest::outcome_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("afterRetry");
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<bool>("truncated");

    const auto plain = QList<QByteArray>{kSampleReply};
    const auto split = splitReply32();
    QTest::newRow("reply") << int(Replies) << int(State::Answered) << 0 << 1 << false << plain
                           << false;
    // outcome() allows 2 retries, so a server that stays silent is asked 1 + 2 = 3 times before it
    // counts as timed out.
    QTest::newRow("no reply: every attempt")
        << int(Silent) << int(State::TimedOut) << 0 << 3 << false << QList<QByteArray>{} << false;
    // The system reports a closed loopback port back to the sender. That ends the query on its
    // first attempt, with the Winsock code for a reset connection, although two retries are left.
    QTest::newRow("closed port, at once")
        << int(ClosedPort) << int(State::Failed) << int(Winsock::WSAECONNRESET) << 1 << false
        << QList<QByteArray>{} << false;
    QTest::newRow("stranger ignored")
        << int(StrangerFirst) << int(State::Answered) << 0 << 1 << false << plain << false;
    QTest::newRow("duplicate kept once")
        << int(RepliesTwice) << int(State::Answered) << 0 << 1 << false << plain << false;
    QTest::newRow("60000 bytes") << int(Datagram60000) << int(State::Answered) << 0 << 1 << false
                                 << QList<QByteArray>{sized(60000)} << false;
    // One byte over the limit fails the query at once: nothing of the datagram is kept, and the
    // retries are not used.
    QTest::newRow("60001 bytes") << int(Datagram60001) << int(State::Failed)
                                 << int(Winsock::WSAEMSGSIZE) << 1 << false << QList<QByteArray>{}
                                 << false;
    QTest::newRow("split reply") << int(SplitReply) << int(State::Answered) << 0 << 1 << false
                                 << QList<QByteArray>(split.begin(), split.end()) << false;
    QTest::newRow("reply to the retry")
        << int(AnswersTheRetry) << int(State::Answered) << 0 << 2 << true << plain << false;
    // Shaped as the rest of a split reply: it is the answer once no attempt
    // brought a beginning, and the status reply reads it as a reply of its own.
    QTest::newRow("only an empty settings line")
        << int(EmptySettingsLine) << int(State::Answered) << 0 << 3 << false
        << QList<QByteArray>{kEmptySettingsReply} << false;
    // The peer answers the second request, yet 3 attempts are expected: the engine holds on to the
    // datagram while a later attempt may still bring a beginning. afterRetry is true here and
    // false in the row above, because it tells when the datagram came, not how many attempts were
    // made.
    QTest::newRow("only an empty settings line, to the retry")
        << int(EmptySettingsLineToTheRetry) << int(State::Answered) << 0 << 3 << true
        << QList<QByteArray>{kEmptySettingsReply} << false;
    // The beginning was lost: the retry brings the whole reply.
    QTest::newRow("rest before its beginning")
        << int(RestBeforeItsBeginning) << int(State::Answered) << 0 << 2 << true
        << QList<QByteArray>(split.begin(), split.end()) << false;
    // Datagrams that are no status reply do not end the wait for one.
    QTest::newRow("not a status reply") << int(NotAReply) << int(State::NotAStatusReply) << 0 << 3
                                        << false << QList<QByteArray>{} << false;
    QTest::newRow("empty datagram") << int(EmptyDatagram) << int(State::NotAStatusReply) << 0 << 3
                                    << false << QList<QByteArray>{} << false;
    QTest::newRow("not a status reply, then one")
        << int(NotAReplyThenReply) << int(State::Answered) << 0 << 1 << false << plain << false;
    // The reply still counts as answered when it is too long: the first kMaxDatagramsPerReply
    // datagrams stay in their order, and truncated tells that more were sent.
    const QList<QByteArray> overlong = overlongReply();
    QTest::newRow("more datagrams than a reply may have")
        << int(TooManyDatagrams) << int(State::Answered) << 0 << 1 << false
        << overlong.first(qsizetype(kMaxDatagramsPerReply)) << true;
}

// Each row runs one engine against one peer: open the socket, send the request with a first step,
// let the peer act, step to the end and compare the outcome. The peer acts only after it has read
// the request, so its reply has a known sender to go to.
void CliEngineTest::outcome()
{
    QFETCH(int, scenario);
    QFETCH(int, state);
    QFETCH(int, error);
    QFETCH(int, attempts);
    QFETCH(bool, afterRetry);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(bool, truncated);

    UdpPeer peer;
    QVERIFY(peer.isBound());
    const quint16 port = scenario == ClosedPort ? UdpPeer::unusedPort() : peer.port();
    // Long attempts: a closed port that waited for them would show 3 attempts.
    // Short attempts where the test waits for them to run out.
    const bool attemptsRunOut = scenario == Silent || scenario == EmptySettingsLine
                                || scenario == EmptySettingsLineToTheRetry
                                || scenario == RestBeforeItsBeginning || scenario == NotAReply
                                || scenario == EmptyDatagram;
    // The short 150 ms keeps three spent attempts near half a second. When only the retry is
    // answered, 500 ms lets the first attempt run out soon but leaves the second time for its
    // reply. At 3000 ms a reply has to be taken within the first attempt.
    const int timeout = attemptsRunOut ? 150 : scenario == AnswersTheRetry ? 500 : 3000;
    // The options are the timeout in ms, the retries, the number of queries in flight and the
    // smallest quiet gap in ms.
    QueryEngine engine({loopback(port)}, EngineOptions{timeout, 2, 8, 50});
    QCOMPARE(engine.open(), 0);
    engine.step(0);
    if (scenario != ClosedPort) {
        // Comparing the optionals as a whole makes a missing request a failed comparison, with no
        // empty value read. The expected bytes are built with their length, so they do not depend
        // on a terminating zero.
        const std::optional<QByteArray> request = peer.receive();
        QCOMPARE(request, std::optional(
                              QByteArray(kStatusRequest.data(), qsizetype(kStatusRequest.size()))));
    }
    switch (scenario) {
    case Replies: peer.reply(kSampleReply); break;
    // The stranger sends to the engine's own address, learned from the request. The step between
    // the two datagrams lets the engine meet the stranger's while it has no reply yet; only the
    // sender's address tells them apart.
    case StrangerFirst: {
        UdpPeer stranger;
        stranger.sendTo(peer.lastSender(), kHeader + "\\hostname\\Stranger\n");
        engine.step(20);
        peer.reply(kSampleReply);
        break;
    }
    case RepliesTwice:
        peer.reply(kSampleReply);
        peer.reply(kSampleReply);
        break;
    case Datagram60000: peer.reply(sized(60000)); break;
    case Datagram60001: peer.reply(sized(60001)); break;
    // The parts go out with no step in between, so the engine can find them all waiting at its
    // next one.
    case SplitReply:
        for (const QByteArray& part : datagrams)
            peer.reply(part);
        break;
    case AnswersTheRetry:
    case EmptySettingsLineToTheRetry:
        // The first request was read above, so this receive() takes the second one. Without it the
        // test would not show that the reply follows the retry.
        awaitSecondAttempt(engine);
        QVERIFY(peer.receive());
        peer.reply(datagrams[0]);
        break;
    case EmptySettingsLine: peer.reply(kEmptySettingsReply); break;
    // The second part goes out twice: alone after the first request and again within the whole
    // reply. The outcome must hold the parts once each and in order, so the early copy may neither
    // stay in front nor be doubled.
    case RestBeforeItsBeginning:
        peer.reply(datagrams[1]);
        awaitSecondAttempt(engine);
        QVERIFY(peer.receive());
        for (const QByteArray& part : datagrams)
            peer.reply(part);
        break;
    case NotAReply: peer.reply("hello world"); break;
    case EmptyDatagram: peer.reply(QByteArray()); break;
    // The first datagram has the four 0xFF bytes that open such packets but carries a print
    // message, so it must be passed over by its content. The reply behind it still belongs to the
    // first attempt.
    case NotAReplyThenReply:
        peer.reply("\xFF\xFF\xFF\xFFprint\nhello\n");
        peer.reply(kSampleReply);
        break;
    case TooManyDatagrams:
        for (const QByteArray& part : overlongReply())
            peer.reply(part);
        break;
    default: break;
    }
    finish(engine);
    QVERIFY(engine.finished());
    const QueryOutcome& outcome = engine.outcomes()[0];
    QCOMPARE(int(outcome.state), state);
    QCOMPARE(outcome.winsockError, error);
    QCOMPARE(outcome.attempts, attempts);
    QCOMPARE(outcome.afterRetry, afterRetry);
    QCOMPARE(outcome.truncated, truncated);
    // A ping is kept for an answered server alone: datagrams that are no status reply give none,
    // although something did come back.
    QCOMPARE(outcome.pingMs.has_value(), state == int(State::Answered));
    // The sizes are compared first because a failed QCOMPARE leaves the function, so the loop
    // below cannot read past the end of the shorter list.
    QCOMPARE(outcome.datagrams.size(), std::size_t(datagrams.size()));
    for (qsizetype i = 0; i < datagrams.size(); ++i)
        QVERIFY(outcome.datagrams[std::size_t(i)] == datagrams[i].toStdString());
}

// With one query at a time, the first server's reply comes while the second
// is being asked: it must not count for either.
void CliEngineTest::lateReplyIsIgnored()
{
    UdpPeer late, next;
    // No retries and one query in flight: the second server is asked only when the first has used
    // up its 100 ms.
    QueryEngine engine({loopback(late.port()), loopback(next.port())},
                       EngineOptions{100, 0, 1, 50});
    QCOMPARE(engine.open(), 0);
    engine.step(0);
    QVERIFY(late.receive());
    for (int i = 0; i < 100 && engine.outcomes()[0].state == State::Pending; ++i)
        engine.step(20);
    QCOMPARE(engine.outcomes()[0].state, State::TimedOut);
    QVERIFY(next.receive());
    // The late reply is sent before the right one. An engine that gave a datagram to whichever
    // query is open would store it for the second server, and the checks on both outcomes would
    // show it.
    late.reply(kHeader + "\\hostname\\Late\n");
    next.reply(kSampleReply);
    finish(engine);
    QCOMPARE(engine.outcomes()[0].state, State::TimedOut);
    QVERIFY(engine.outcomes()[0].datagrams.empty());
    QCOMPARE(engine.outcomes()[1].state, State::Answered);
    QCOMPARE(engine.outcomes()[1].datagrams, std::vector<std::string>{kSampleReply.toStdString()});
}

// A pause of 20 ms lies within a gap of 400 ms, so both datagrams count. A pause of 150 ms is far
// past a gap of 3 ms, so only the first does. The wide margins keep a slow machine from changing
// the result.
void CliEngineTest::restOfASplitReplyWithinTheQuietGap_data()
{
    QTest::addColumn<double>("gapMs");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("datagrams");
    // On loopback the ping is far below the smallest gap, so the gap is its
    // smallest value.
    QTest::newRow("rest within the gap") << 400.0 << 20 << 2;
    QTest::newRow("rest after the gap") << 3.0 << 150 << 1;
}

// The rest of a split reply counts while it comes within the quiet gap
// after the datagram before it; the run does not wait longer than that.
void CliEngineTest::restOfASplitReplyWithinTheQuietGap()
{
    QFETCH(double, gapMs);
    QFETCH(int, pauseMs);
    QFETCH(int, datagrams);
    UdpPeer peer;
    EngineOptions options{3000, 0, 1, gapMs, 1000};
    QueryEngine engine({loopback(peer.port())}, options);
    QCOMPARE(engine.open(), 0);
    engine.step(0);
    QVERIFY(peer.receive());
    const std::vector<QByteArray> split = splitReply32();
    peer.reply(split[0]);
    // The ping is set once the first datagram has been read, so the pause starts only after the
    // engine has taken it.
    for (int i = 0; i < 100 && !engine.outcomes()[0].pingMs; ++i)
        engine.step(5);
    QVERIFY(engine.outcomes()[0].pingMs);
    // The engine is not stepped during the pause, so the second datagram may already be waiting at
    // the next step. In the 3 ms row it must be left out even so: what counts is the time passed,
    // not whether it can be read.
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    peer.reply(split[1]);
    finish(engine);
    // A rest that came too late does not spoil the reply: the server counts as answered with the
    // beginning alone.
    QCOMPARE(engine.outcomes()[0].state, State::Answered);
    QCOMPARE(engine.outcomes()[0].datagrams.size(), std::size_t(datagrams));
}

// Every request of a run leaves from the same port, and each server gets
// its own reply back.
void CliEngineTest::oneSocketForManyServers()
{
    constexpr int kServers = 50;
    std::vector<std::unique_ptr<UdpPeer>> peers;
    std::vector<sockaddr_in> servers;
    for (int i = 0; i < kServers; ++i) {
        peers.push_back(std::make_unique<UdpPeer>());
        servers.push_back(loopback(peers.back()->port()));
    }
    // As many queries in flight as there are servers, so that the single step(0) below sends all
    // 50 requests.
    QueryEngine engine(servers, EngineOptions{3000, 0, kServers, 50});
    QCOMPARE(engine.open(), 0);
    engine.step(0);
    for (int i = 0; i < kServers; ++i) {
        QVERIFY(peers[std::size_t(i)]->receive());
        // sin_port is in network byte order and localPort() in the host's, hence ntohs(). The
        // replies carry the server's index, so two that were swapped would show in the last loop.
        QCOMPARE(ntohs(peers[std::size_t(i)]->lastSender().sin_port), engine.localPort());
        peers[std::size_t(i)]->reply(kHeader + "\\hostname\\" + QByteArray::number(i) + "\n");
    }
    finish(engine);
    for (int i = 0; i < kServers; ++i)
        QCOMPARE(engine.outcomes()[std::size_t(i)].datagrams,
                 std::vector<std::string>{
                     (kHeader + "\\hostname\\" + QByteArray::number(i) + "\n").toStdString()});
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CliEngineTest)
#include "tst_cli_engine.moc"
