// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Requests sent a batch at a time, against a loopback that refuses some of
// them: a token bucket (tc's tbf) on loopback, in a network of the test's
// own, lets a few datagrams through at once and makes the kernel answer
// the next ones with ENOBUFS, as a full send buffer or device queue would.

#include "engine/LoopPeer.h"
#include "support/PrivateNetwork.h"
#include "support/SampleReply.h"

#include "engine/DatagramSocket.h"
#include "engine/ServerSweep.h"
#include "query/StatusExchange.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>
#include <vector>

using State = ServerOutcome::State;

namespace {

// Runs tc with these words inside the test's network; its output.
QByteArray tc(const QStringList& words)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("tc"), words);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return "failed: " + process.readAll();
    return process.readAll();
}

// A bucket of `burst` bytes that refills at `rate`, with room for `queue`
// bytes waiting: what comes beyond it is refused, and so is a datagram
// longer than the queue.
QByteArray limitLoopback(int burst, int queue, const QString& rate)
{
    return tc({u"qdisc"_qs, u"add"_qs, u"dev"_qs, u"lo"_qs, u"root"_qs, u"tbf"_qs, u"rate"_qs, rate,
               u"burst"_qs, QString::number(burst), u"limit"_qs, QString::number(queue)});
}

// Datagrams the bucket refused so far.
int refusedOnLoopback()
{
    const QByteArray stats = tc({u"-s"_qs, u"qdisc"_qs, u"show"_qs, u"dev"_qs, u"lo"_qs});
    const QRegularExpression dropped(u"dropped (\\d+)"_qs);
    const QRegularExpressionMatch match = dropped.match(QString::fromLatin1(stats));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

}  // namespace

class SendBatchTest : public QObject {
    Q_OBJECT
private slots:
    void socketStopsAtTheRefusedDatagram();
    void sweepKeepsTheRestOfABatch();
};

// The first datagrams of a batch leave in one call, each with the moment
// after that call; the first refused one stops the batch as Busy, and the
// rest, sent later, each get the moment of their own call.
void SendBatchTest::socketStopsAtTheRefusedDatagram()
{
    BRANNIX_IN_NETWORK_WITH(QStringList{});
    constexpr std::size_t kDatagrams = 8;
    // About four requests at once, then one every 8 ms.
    const QByteArray limited = limitLoopback(128, 128, u"64kbit"_qs);
    QVERIFY2(limited.isEmpty(), limited.constData());
    LoopPeer peer;
    DatagramSocket socket;
    QCOMPARE(socket.open(), 0);
    const std::vector<Endpoint> to(kDatagrams, peer.endpoint());
    std::vector<engine::Moment> at(kDatagrams);

    const engine::Moment before = engine::Moment::now();
    const DatagramSocket::BatchResult first = socket.sendEach(to, kStatusRequest, at);
    const engine::Moment after = engine::Moment::now();
    QCOMPARE_GT(first.sent, 0u);
    QCOMPARE_LT(first.sent, kDatagrams);
    QCOMPARE(first.stopped.sent, DatagramSocket::Sent::Busy);
    for (std::size_t i = 0; i < first.sent; ++i) {
        QCOMPARE_GE(at[i].steady, before.steady);
        QCOMPARE_LE(at[i].steady, after.steady);
    }

    std::size_t sent = first.sent;
    for (int tries = 0; sent < kDatagrams && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sent +=
            socket
                .sendEach(std::span(to).subspan(sent), kStatusRequest, std::span(at).subspan(sent))
                .sent;
    }
    QCOMPARE(sent, kDatagrams);
    for (std::size_t i = first.sent; i < kDatagrams; ++i)
        QCOMPARE_GE(at[i].steady - after.steady, std::chrono::milliseconds(10));
    QCOMPARE_GT(refusedOnLoopback(), 0);
}

// A sweep whose batch meets a full queue partway asks every server all
// the same, each once: the refused requests wait and leave a moment later,
// none is counted as sent before it left or ends the query.
void SendBatchTest::sweepKeepsTheRestOfABatch()
{
    BRANNIX_IN_NETWORK_WITH(QStringList{});
    constexpr int kServers = int(DatagramSocket::kBatchSize);
    constexpr int kReplySpacingMs = 20;
    // Room for two replies (no datagram longer than the queue passes), or
    // about six requests at once and six waiting, refilled within a
    // millisecond; the replies come one at a time.
    const int bytes = 2 * int(kSampleReply.size()) + 100;
    const QByteArray limited = limitLoopback(bytes, bytes, u"10mbit"_qs);
    QVERIFY2(limited.isEmpty(), limited.constData());
    std::vector<std::unique_ptr<LoopPeer>> peers;
    for (int i = 0; i < kServers; ++i)
        peers.push_back(std::make_unique<LoopPeer>([i](LoopPeer& self, int, const QByteArray&) {
            QTimer::singleShot(kReplySpacingMs * (i + 1), [&self] { self.reply(kSampleReply); });
        }));
    ServerSweep sweep(SweepOptions{2000, 0, kServers});
    for (const auto& peer : peers)
        sweep.addServer(peer->endpoint());
    QSignalSpy finished(&sweep, &ServerSweep::finished);
    QCOMPARE(sweep.start(), 0);
    QVERIFY(finished.wait(30000));
    QCOMPARE_GT(refusedOnLoopback(), 0);
    QCOMPARE(sweep.askedCount(), std::size_t(kServers));
    for (int i = 0; i < kServers; ++i) {
        QCOMPARE(peers[i]->received(), 1);
        QCOMPARE(sweep.outcome(i).state, State::Answered);
        QCOMPARE(sweep.outcome(i).attempts, 1);
    }
}

QTEST_GUILESS_MAIN(SendBatchTest)
#include "tst_send_batch.moc"
