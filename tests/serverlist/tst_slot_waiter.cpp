// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The wait for a free slot against a loopback peer that answers as a
// server whose count it chooses: one request a poll, each new count reported,
// and the ends (a free slot, the limit, a server that stopped answering,
// cancel).
#include "engine/LoopPeer.h"

#include "query/StatusExchange.h"
#include "serverlist/SlotWaiter.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(SlotStatus)
Q_DECLARE_METATYPE(SlotWaiter::End)

namespace {

using namespace std::chrono_literals;

const QByteArray kRequest(kStatusRequest.data(), qsizetype(kStatusRequest.size()));
const QByteArray kName = "Full House";

// A reply with the players and maximum; no maximum for a negative one.
QByteArray statusReply(int players, int maximum)
{
    QByteArray reply =
        QByteArray(kReplyHeader.data(), qsizetype(kReplyHeader.size())) + "\\hostname\\" + kName;
    if (maximum >= 0)
        reply += "\\maxclients\\" + QByteArray::number(maximum);
    reply += '\n';
    for (int i = 1; i <= players; ++i)
        reply +=
            QByteArray::number(i) + " 0 0 50 \"P" + QByteArray::number(i) + "\" \"base\" 0 0\n";
    return reply;
}

// A server that answers the n-th request (from 1) with what the plan
// says; an empty answer: silence.
LoopPeer::Script server(std::function<QByteArray(int request)> plan)
{
    return [plan](LoopPeer& self, int received, const QByteArray& bytes) {
        if (bytes != kRequest)
            return;
        if (const QByteArray answer = plan(received); !answer.isEmpty())
            self.reply(answer);
    };
}

// Polls far enough apart that each attempt (half a poll) outlasts a busy
// machine's delay on loopback.
SlotTiming quick() { return {200ms, 30s, 3, 0ms}; }

GameAddress addressOf(const LoopPeer& peer) { return {u"127.0.0.1"_qs, peer.endpoint().port}; }

SlotStatus counted(int players, std::optional<int> maximum) { return {kName, players, maximum}; }

}  // namespace

class SlotWaiterTest : public QObject {
    Q_OBJECT
private slots:
    void freeAsSoonAsOneIs();
    void freeAtOnceWhenNotFull();
    void freeOnlyOnceItStaysFree();
    void endsWhenTheServerStopsAnswering();
    void endsAtTheLimit();
    void nothingAfterCancel();
    void timingFromTheEnvironment_data();
    void timingFromTheEnvironment();
    void texts();
};

void SlotWaiterTest::freeAsSoonAsOneIs()
{
    LoopPeer peer(server([](int request) { return statusReply(request < 3 ? 16 : 15, 16); }));
    SlotWaiter waiter(addressOf(peer), quick());
    QSignalSpy changed(&waiter, &SlotWaiter::statusChanged);
    QSignalSpy free(&waiter, &SlotWaiter::slotFree);
    QSignalSpy ended(&waiter, &SlotWaiter::ended);
    waiter.start();
    QVERIFY(waiter.isWaiting());
    QVERIFY(free.wait(5000));
    QCOMPARE(changed.size(), 2);  // 16/16 once, though answered twice, then 15/16
    QCOMPARE(changed[0].value(0).value<SlotStatus>(), counted(16, 16));
    QCOMPARE(changed[1].value(0).value<SlotStatus>(), counted(15, 16));
    QCOMPARE(free.first().value(0).value<SlotStatus>(), counted(15, 16));
    QVERIFY(!waiter.isWaiting());
    // Polls go out on a timer: three polls' time must pass for real to show
    // that no more come.
    QTest::qWait(3 * quick().poll.count());
    QCOMPARE(peer.receivedOf(kRequest), 3);  // one a poll, none after
    QCOMPARE(free.size(), 1);
    QVERIFY(ended.isEmpty());
}

void SlotWaiterTest::freeAtOnceWhenNotFull()
{
    LoopPeer peer(server([](int) { return statusReply(3, 8); }));
    SlotWaiter waiter(addressOf(peer), {10s, 30s, 3, 0ms});
    QSignalSpy free(&waiter, &SlotWaiter::slotFree);
    waiter.start();
    QVERIFY(free.wait(2000));  // the first request leaves at once, not after a poll
}

// A slot that shows and goes again (another player took it) starts the
// confirm time anew.
void SlotWaiterTest::freeOnlyOnceItStaysFree()
{
    QElapsedTimer lastFreed;
    LoopPeer peer(server([&lastFreed](int request) {
        const bool free = request == 2 || request >= 4;
        if (request == 2 || request == 4)
            lastFreed.start();
        return statusReply(free ? 7 : 8, 8);
    }));
    SlotWaiter waiter(addressOf(peer), {200ms, 30s, 3, 600ms});
    QSignalSpy free(&waiter, &SlotWaiter::slotFree);
    waiter.start();
    QVERIFY(free.wait(5000));
    QVERIFY(peer.receivedOf(kRequest) >= 5);
    QVERIFY2(lastFreed.elapsed() >= 600, qPrintable(QString::number(lastFreed.elapsed())));
}

void SlotWaiterTest::endsWhenTheServerStopsAnswering()
{
    LoopPeer peer(
        server([](int request) { return request == 1 ? statusReply(8, 8) : QByteArray(); }));
    SlotWaiter waiter(addressOf(peer), quick());
    QSignalSpy ended(&waiter, &SlotWaiter::ended);
    QSignalSpy free(&waiter, &SlotWaiter::slotFree);
    waiter.start();
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.first().value(0).value<SlotWaiter::End>(), SlotWaiter::End::NoAnswer);
    QCOMPARE(peer.receivedOf(kRequest), 1 + quick().missesAllowed);
    QCOMPARE(waiter.status(), std::optional<SlotStatus>(counted(8, 8)));
    QVERIFY(free.isEmpty());
}

// A reply without a maximum never shows a free slot.
void SlotWaiterTest::endsAtTheLimit()
{
    LoopPeer peer(server([](int) { return statusReply(2, -1); }));
    SlotWaiter waiter(addressOf(peer), {200ms, 2s, 3, 0ms});
    QSignalSpy changed(&waiter, &SlotWaiter::statusChanged);
    QSignalSpy ended(&waiter, &SlotWaiter::ended);
    waiter.start();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.first().value(0).value<SlotWaiter::End>(), SlotWaiter::End::TimedOut);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().value(0).value<SlotStatus>(), counted(2, std::nullopt));
    QVERIFY(peer.receivedOf(kRequest) > 3);
}

void SlotWaiterTest::nothingAfterCancel()
{
    LoopPeer peer(server([](int) { return statusReply(4, 4); }));
    SlotWaiter waiter(addressOf(peer), quick());
    QSignalSpy ended(&waiter, &SlotWaiter::ended);
    QObject::connect(&waiter, &SlotWaiter::statusChanged, &waiter, &SlotWaiter::cancel);
    waiter.start();
    QTRY_VERIFY(!waiter.isWaiting());
    const int asked = peer.receivedOf(kRequest);
    // Polls go out on a timer: three polls' time shows that no more come.
    QTest::qWait(3 * quick().poll.count());
    QCOMPARE(peer.receivedOf(kRequest), asked);
    QVERIFY(ended.isEmpty());
}

void SlotWaiterTest::timingFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("poll");
    QTest::addColumn<QByteArray>("wait");
    QTest::addColumn<int>("pollMs");
    QTest::addColumn<int>("limitSeconds");
    QTest::newRow("unset") << QByteArray() << QByteArray() << 2000 << 1800;
    QTest::newRow("both") << QByteArray("75") << QByteArray("7") << 75 << 7;
    QTest::newRow("not numbers") << QByteArray("soon") << QByteArray("1m") << 2000 << 1800;
    QTest::newRow("not positive") << QByteArray("0") << QByteArray("-5") << 2000 << 1800;
}

void SlotWaiterTest::timingFromTheEnvironment()
{
    QFETCH(QByteArray, poll);
    QFETCH(QByteArray, wait);
    QFETCH(int, pollMs);
    QFETCH(int, limitSeconds);
    qputenv("BRANNIX_SLOT_POLL_MS", poll);
    qputenv("BRANNIX_SLOT_WAIT_S", wait);
    const SlotTiming timing = SlotTiming::fromEnvironment();
    qunsetenv("BRANNIX_SLOT_POLL_MS");
    qunsetenv("BRANNIX_SLOT_WAIT_S");
    QCOMPARE(timing.poll.count(), pollMs);
    QCOMPARE(timing.limit.count(), limitSeconds);
}

void SlotWaiterTest::texts()
{
    QCOMPARE(waitingText(u"Full House"_qs, counted(16, 16)),
             u"Waiting for a free slot on Full House (16/16)\u2026"_qs);
    QCOMPARE(waitingText(u"Full House"_qs, counted(2, std::nullopt)),
             u"Waiting for a free slot on Full House (2/?\?)\u2026"_qs);
    QCOMPARE(waitEndedText(u"Full House"_qs, SlotWaiter::End::NoAnswer, {}),
             u"Full House stopped answering; no longer waiting for a free slot."_qs);
    QCOMPARE(waitEndedText(u"Full House"_qs, SlotWaiter::End::TimedOut, {}),
             u"No slot came free on Full House within 30 minutes."_qs);
    QCOMPARE(waitEndedText(u"Full House"_qs, SlotWaiter::End::TimedOut, {2s, 45s, 3, 0ms}),
             u"No slot came free on Full House within 45 seconds."_qs);
}

QTEST_GUILESS_MAIN(SlotWaiterTest)
#include "tst_slot_waiter.moc"
