// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Hostile and heavy traffic from the server into the open main window: a
// flood of replies, datagrams too long to read, and empty datagrams.
#include "mainwindow/PeerQuery.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "platform/UdpClient.h"
#include "query/StatusExchange.h"
#include "support/Fixtures.h"
#include "support/LoopRoundTrip.h"

#include <QTimer>
#include <QtTest>

#include <malloc.h>

#include <atomic>
#include <thread>

namespace {

// A real server's answer: 15 settings keys and two players; its zero byte
// after the last newline makes a third player line of its own.
const QByteArray kReply = fixtureBytes("mvdsv-2-players.bin");
constexpr int kReplyKeys = 15;
constexpr int kReplyNewlines = 3;
constexpr int kFloodSize = 10000;
constexpr int kInFlight = 32;

QString cell(int width, const QString& text) { return text.leftJustified(width); }

std::size_t heapInUse() { return mallinfo2().uordblks; }

// Counts the data events of the window's client, and the ticks of a 1 ms
// timer that fall between two of them.
struct EventCounter {
    int dataEvents = 0;
    int ticks = 0;
    int ticksBetweenData = 0;  // ticks after the first data event, up to the last
    int ticksSinceData = 0;

    void onData()
    {
        ++dataEvents;
        ticksBetweenData += dataEvents > 1 ? ticksSinceData : 0;
        ticksSinceData = 0;
    }
    void onTick()
    {
        ++ticks;
        ++ticksSinceData;
    }
};

}  // namespace

class Form1FloodTest : public QObject {
    Q_OBJECT

private slots:
    void floodAfterReply_data();
    void floodAfterReply();
    void oversizedDatagram_data();
    void oversizedDatagram();
    void emptyDatagram_data();
    void emptyDatagram();

private:
    static void verifyShowsReply(TForm1& w);
    static void verifyIdleAfterReply(TForm1& w);
};

// The cells of the reply (rows 1 and 2 of the players, the keys and values
// of the settings) and the labels.
void Form1FloodTest::verifyShowsReply(TForm1& w)
{
    QCOMPARE(w.StringGrid2->Cell(0, 1), QStringLiteral("*gamedir"));
    QCOMPARE(w.StringGrid2->Cell(1, 1), QStringLiteral("ktx"));
    QCOMPARE(w.StringGrid2->Cell(0, kReplyKeys), QStringLiteral("status"));
    QCOMPARE(w.StringGrid2->Cell(1, kReplyKeys), QStringLiteral("Standby"));
    QCOMPARE(w.StringGrid1->Cell(0, 1), cell(21, QStringLiteral(" 1")));
    QCOMPARE(w.StringGrid1->Cell(4, 2), cell(21, QStringLiteral(" \"Big Guy\"")));
    QCOMPARE(w.StringGrid1->Cell(6, 2), cell(21, QStringLiteral(" 13  4")));
    QCOMPARE(w.Label2->Caption(), QStringLiteral("LoopbackTest"));
    QCOMPARE(w.mapn->Caption(), QStringLiteral("start"));
    QCOMPARE(w.timelim->Caption(), QStringLiteral("30"));
    QCOMPARE(w.fraglim->Caption(), QStringLiteral("???"));
}

// After a reply: the client still open, the countdown off, the inputs on.
void Form1FloodTest::verifyIdleAfterReply(TForm1& w)
{
    QCOMPARE(w.SocketOpen, 1);
    QVERIFY(w.UDPClient1->isOpen());
    QVERIFY(!w.Timer2->Enabled());
    QVERIFY(w.Gauge1->isHidden());
    QVERIFY(w.BitBtn1->isEnabled());
    QVERIFY(w.addr->isEnabled());
    QVERIFY(w.cp->isEnabled());
}

void Form1FloodTest::floodAfterReply_data()
{
    QTest::addColumn<bool>("paced");
    QTest::addColumn<bool>("shown");
    // The loopback drops what the client's receive buffer cannot hold; the
    // shown window also paints between the datagrams.
    QTest::newRow("as fast as the peer can send, window shown") << false << true;
    // At most kInFlight datagrams ahead of the window: every one arrives.
    // Hidden, so that ten thousand paints do not make the test slow.
    QTest::newRow("as fast as the window handles them") << true << false;
}

// Every datagram runs the data event again without a reset, so each copy of
// the reply raises the settings grid by its keys and the player grid by its
// newlines after the second; the cells, the labels and the totals stay
// those of the reply.
void Form1FloodTest::floodAfterReply()
{
    QFETCH(bool, paced);
    QFETCH(bool, shown);
    Form1Fixture f;
    TForm1& w = *f.form;
    w.setVisible(shown);
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    verifyShowsReply(w);
    if (QTest::currentTestFailed())
        return;

    EventCounter events;
    events.onData();  // the reply itself
    std::atomic<int> handled{0};
    const std::function<void()> dataEvent = w.UDPClient1->OnData;
    w.UDPClient1->OnData = [&] {
        events.onData();
        dataEvent();
        ++handled;
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { events.onTick(); });
    ticker.start(1);
    const std::size_t heapBefore = heapInUse();

    std::atomic<bool> sent{false};
    std::jthread flood([&] {
        for (int n = 0; n < kFloodSize; ++n) {
            while (paced && n - handled.load() >= kInFlight)
                std::this_thread::yield();
            peer.reply(kReply);
        }
        sent = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(sent.load(), 60000);
    // Drained: the loopback keeps what its receive buffer holds, the rest
    // of the flood is dropped there. A datagram left in the buffer would be
    // announced within a round trip through the loop.
    for (int quiet = events.dataEvents;; quiet = events.dataEvents) {
        QVERIFY(laterRoundTripHandled());
        if (events.dataEvents == quiet)
            break;
    }
    ticker.stop();

    const int datagrams = events.dataEvents;
    if (paced)
        QCOMPARE(datagrams, 1 + kFloodSize);
    QVERIFY2(datagrams > 1, "no datagram of the flood arrived");
    QVERIFY(datagrams <= 1 + kFloodSize);
    QVERIFY2(events.ticksBetweenData > 0, "the timer never ran while datagrams were processed");
    QCOMPARE(w.StringGrid1->RowCount(), 2 + datagrams * (kReplyNewlines - 2));
    QCOMPARE(w.StringGrid2->RowCount(), 2 + datagrams * kReplyKeys);
    verifyShowsReply(w);
    QCOMPARE(w.StringGrid2->Cell(0, kReplyKeys + 1), QString());
    QCOMPARE(w.tot->Caption(), QStringLiteral(" 2 / 24"));
    QCOMPARE(w.Caption(), w.AddressTitle());
    verifyIdleAfterReply(w);
    QVERIFY(f.dialogs.empty());

    // A row costs the grids a few bytes (the cells of repeated rows are
    // written over); nothing may pile up per datagram.
    const std::size_t rowsAdded =
        std::size_t(w.StringGrid1->RowCount() + w.StringGrid2->RowCount());
    const std::size_t grown = heapInUse() > heapBefore ? heapInUse() - heapBefore : 0;
    QVERIFY2(grown < 1024 * 1024 + 8 * rowsAdded,
             qPrintable(QStringLiteral("the heap grew by %1 bytes for %2 datagrams and %3 rows")
                            .arg(grown)
                            .arg(datagrams)
                            .arg(rowsAdded)));
}

void Form1FloodTest::oversizedDatagram_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("60000: the largest read") << int(kDatagramLimit) << false;
    QTest::newRow("60001: one byte too long") << int(kDatagramLimit) + 1 << true;
    QTest::newRow("65507: the largest IPv4 datagram") << 65507 << true;
}

// A datagram over the read's limit is reported and ends the query; the
// summary of the empty read still runs.
void Form1FloodTest::oversizedDatagram()
{
    QFETCH(int, size);
    QFETCH(bool, tooLong);
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    QVERIFY(queryPeer(f, peer));
    QByteArray datagram = kReply.left(kReply.size() - 1);  // no zero byte: no third line
    datagram += QByteArray(size - datagram.size(), 'x');   // a player line without its end
    peer.reply(datagram);
    QTRY_VERIFY(!w.Timer2->Enabled());
    QTRY_VERIFY(!w.tot->isHidden());

    QCOMPARE(w.BitBtn1->isEnabled(), true);
    QVERIFY(w.addr->isEnabled());
    QVERIFY(w.cp->isEnabled());
    QVERIFY(w.Gauge1->isHidden());
    if (!tooLong) {
        QVERIFY(f.dialogs.empty());
        verifyShowsReply(w);
        QCOMPARE(w.tot->Caption(), QStringLiteral(" 2 / 24"));
        QCOMPARE(w.SocketOpen, 1);
        return;
    }
    QCOMPARE(f.dialogTexts(), QStringList{QStringLiteral("Message too long")});
    QCOMPARE(f.dialogs.front().type, DialogType::Error);
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.UDPClient1->isOpen());
    QCOMPARE(w.StringGrid2->Cell(0, 1), QString());
    QCOMPARE(w.StringGrid2->RowCount(), 2);
    QCOMPARE(w.StringGrid1->RowCount(), 2);
    QCOMPARE(w.tot->Caption(), QStringLiteral(" 0 / ??"));
    QCOMPARE(w.Caption(), w.AddressTitle() + QStringLiteral(" Empty"));
    QCOMPARE(w.mapn->Caption(), QStringLiteral("???"));
    QVERIFY(w.mapn->isHidden());
}

void Form1FloodTest::emptyDatagram_data()
{
    QTest::addColumn<bool>("afterReply");
    QTest::newRow("as the first datagram") << false;
    QTest::newRow("after a reply") << true;
}

// An empty datagram scans nothing: the grids keep what they hold, and the
// summary shows an empty server of unknown size.
void Form1FloodTest::emptyDatagram()
{
    QFETCH(bool, afterReply);
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    QVERIFY(afterReply ? queryAnswered(f, peer, kReply) : queryPeer(f, peer));
    const int playerRows = w.StringGrid1->RowCount();
    const int settingsRows = w.StringGrid2->RowCount();
    w.tot->hide();
    peer.reply(QByteArray());
    QTRY_VERIFY(!w.tot->isHidden());

    QVERIFY(f.dialogs.empty());
    verifyIdleAfterReply(w);
    QCOMPARE(w.StringGrid1->RowCount(), playerRows);
    QCOMPARE(w.StringGrid2->RowCount(), settingsRows);
    if (afterReply) {
        QCOMPARE(w.StringGrid2->Cell(0, 1), QStringLiteral("*gamedir"));
        QCOMPARE(w.StringGrid1->Cell(4, 2), cell(21, QStringLiteral(" \"Big Guy\"")));
        QCOMPARE(w.Label2->Caption(), QStringLiteral("LoopbackTest"));
    } else {
        QCOMPARE(w.StringGrid2->Cell(0, 1), QString());
        QCOMPARE(w.StringGrid2->RowCount(), 2);
    }
    QVERIFY(!w.Label2->isHidden());
    QCOMPARE(w.mapn->Caption(), QStringLiteral("???"));
    QCOMPARE(w.timelim->Caption(), QStringLiteral("???"));
    QCOMPARE(w.tot->Caption(), QStringLiteral(" 0 / ??"));
    QCOMPARE(w.Caption(), w.AddressTitle() + QStringLiteral(" Empty"));
}

QTEST_MAIN(Form1FloodTest)
#include "tst_form1_flood.moc"
