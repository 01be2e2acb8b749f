// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The status query through the main window against a UDP peer on 127.0.0.1.
#include "mainwindow/PeerQuery.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "platform/UdpClient.h"
#include "support/LoopRoundTrip.h"

#include <QLineEdit>
#include <QtTest>

#include <arpa/inet.h>

namespace {

// Drives the main window's status query from the click to its end over real UDP sockets on the
// loopback. The tests cover the ways a query can end: a reply, a refused or unresolvable host, a
// bad port, a timeout and the closing of the window. The usual path is startQuery, a request
// received by the UdpPeer, a reply from it, and a wait in the event loop until the window has
// changed. Timer2 serves as the sign that a query is still waiting, and SocketOpen and UDPClient1
// show whether its client is open. Each test has its own Form1Fixture, whose dialogs list records
// the messages raised.
const QByteArray kRequest("\xff\xff\xff\xffstatus", 10);
// The byte 0xE9 is an e with an acute accent in the 8-bit code page. The space behind it also ends
// the hex escape, which would swallow a following hex digit.
const QByteArray kReply("\xff\xff\xff\xffn\\hostname\\Caf\xe9 <b>x</b>\\maxclients\\16\\map\\e1m1"
                        "\\timelimit\\20\\fraglimit\\30\n"
                        "3 12 45 50 \"Player\" \"base\" 4 13\n");

QString portText(const UdpPeer& peer) { return QString::number(peer.port()); }

}  // namespace

class Form1QueryTest : public QObject {
    Q_OBJECT

private slots:
    void requestAndReply();
    void secondInfoClosesFirstClient();
    void otherSendersNeverArrive();
    void nothingListening();
    void unresolvableHost();
    void badPortLeavesCountdownRunning_data();
    void badPortLeavesCountdownRunning();
    void overlongHostIsRefused_data();
    void overlongHostIsRefused();
    void hostOf80IsTried();
    void infoResetsTheWindow();
    void replyCannotWriteTheHeaders();
    void countdownByTicks();
    void timeoutInRealTime();
    void closingWhileWaitingClosesTheClient();
};

void Form1QueryTest::requestAndReply()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    startQuery(f, u"127.0.0.1"_qs, portText(peer));
    QCOMPARE(w.SocketOpen, 1);
    QVERIFY(w.Timer2->Enabled());
    QVERIFY(!w.Gauge1->isHidden());
    // receive gives an optional, so a request that never comes fails the comparison just as wrong
    // bytes do.
    QCOMPARE(peer.receive(), std::optional<QByteArray>(kRequest));

    peer.reply(kReply);
    QTRY_VERIFY(!w.Timer2->Enabled());
    QVERIFY(w.Gauge1->isHidden());
    QVERIFY(w.BitBtn1->isEnabled());
    QVERIFY(w.addr->isEnabled());
    QCOMPARE(w.SocketOpen, 1);  // the client stays open after a reply
    QVERIFY(w.UDPClient1->isOpen());
    // Server bytes arrive unchanged, decoded from the 8-bit code page, and
    // markup in them is only text.
    QCOMPARE(w.Label2->Caption(), QStringLiteral("Caf\u00e9 <b>x</b>"));
    QCOMPARE(w.Label2->displayText(), QStringLiteral("Caf\u00e9 <b>x</b>"));
    QCOMPARE(w.StringGrid2->Cell(0, 1), QStringLiteral("hostname"));
    // Cells are addressed as (column, row), and row 0 is the header. The second key, maxclients,
    // is therefore in row 2, with its value 16 in column 1.
    QCOMPARE(w.StringGrid2->Cell(1, 2), QStringLiteral("16"));
    QCOMPARE(w.mapn->Caption(), QStringLiteral("e1m1"));
    QCOMPARE(w.StringGrid1->Cell(4, 1), QStringLiteral(" \"Player\"").leftJustified(21));
    QCOMPARE(w.tot->Caption(), QStringLiteral(" 1 / 16"));
    QCOMPARE(w.Caption(), QStringLiteral("127.0.0.1:%1").arg(peer.port()));
    QVERIFY(f.dialogs.empty());
}

void Form1QueryTest::secondInfoClosesFirstClient()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply));
    // Copied now, because the next receive makes lastSender tell the second client's address.
    const sockaddr_in first = peer.lastSender();

    w.BitBtn1->Click();
    QCOMPARE(peer.receive(), std::optional<QByteArray>(kRequest));
    QVERIFY(peer.lastSender().sin_port != first.sin_port);
    // The first client's socket is gone: the system refuses datagrams to it.
    UdpPeer probe;
    // Only a connected UDP socket is told on Linux that its datagram was refused, so the probe
    // connects before it sends; the error then comes out of its receive.
    probe.connectTo(first);
    probe.send("late");
    QCOMPARE(probe.receiveError(), ECONNREFUSED);
    QVERIFY(w.Timer2->Enabled());
}

void Form1QueryTest::otherSendersNeverArrive()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    UdpPeer stranger;
    QVERIFY(queryPeer(f, peer));
    stranger.sendTo(peer.lastSender(), kReply);
    // That nothing happens can only be checked after a chance for it to happen: the round trip
    // lets the loop handle a datagram that did get through. The same bytes from the real peer are
    // accepted below, so the sender alone makes the difference.
    QVERIFY(laterRoundTripHandled());
    QVERIFY(w.Timer2->Enabled());
    QCOMPARE(w.StringGrid2->Cell(0, 1), QString());
    peer.reply(kReply);
    QTRY_VERIFY(!w.Timer2->Enabled());
    QCOMPARE(w.StringGrid2->Cell(0, 1), QStringLiteral("hostname"));
}

void Form1QueryTest::nothingListening()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    startQuery(f, u"127.0.0.1"_qs, QString::number(UdpPeer::unusedPort()));
    // The refusal comes back only after the request has gone out, so it has to be awaited in the
    // event loop. A failed host lookup, in unresolvableHost, is reported before startQuery
    // returns.
    QTRY_COMPARE(f.dialogTexts(), QStringList{QStringLiteral("Connection reset by peer")});
    QCOMPARE(f.dialogs[0].type, DialogType::Error);
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.UDPClient1->isOpen());
    QVERIFY(!w.Timer2->Enabled());
    QVERIFY(w.Gauge1->isHidden());
    QVERIFY(w.BitBtn1->isEnabled() && w.addr->isEnabled() && w.cp->isEnabled());
}

void Form1QueryTest::unresolvableHost()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    startQuery(f, u"no-such-host..invalid"_qs, u"27500"_qs);
    QCOMPARE(f.dialogTexts(), QStringList{QStringLiteral("Host not found")});
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.Timer2->Enabled());
    QVERIFY(w.Gauge1->isHidden());
    QVERIFY(w.BitBtn1->isEnabled() && w.addr->isEnabled() && w.cp->isEnabled());
    // Gives a late second error the chance to show up before the dialogs are counted.
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(f.dialogs.size(), std::size_t(1));
}

void Form1QueryTest::badPortLeavesCountdownRunning_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("report");
    QTest::newRow("letters") << "abc"
                             << "'abc' is not a valid integer value.";
    QTest::newRow("above 65535") << "70000"
                                 << "Range check error.";
}

// A port error does not end the query as a host error does: no client is open, yet the countdown
// goes on and the inputs stay off. The dialog is of type Report, not Error.
void Form1QueryTest::badPortLeavesCountdownRunning()
{
    QFETCH(QString, port);
    QFETCH(QString, report);
    Form1Fixture f;
    TForm1& w = *f.form;
    startQuery(f, u"127.0.0.1"_qs, port);
    QCOMPARE(f.dialogTexts(), QStringList{report});
    QCOMPARE(f.dialogs[0].type, DialogType::Report);
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(w.Timer2->Enabled());
    QVERIFY(!w.addr->isEnabled() && !w.cp->isEnabled() && !w.BitBtn1->isEnabled());
}

// The limit of 80 applies to the host alone, with or without a port behind it. The longer rows lie
// around a total of 255: 254 characters without a colon, 250 + 6 = 256 with one, and a colon that
// is itself character 256. All must end in the same single refusal.
void Form1QueryTest::overlongHostIsRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("81 characters and a port") << QString(81, u'h') + u":27500"_qs;
    QTest::newRow("81 characters") << QString(81, u'h');
    QTest::newRow("256 characters with a colon") << QString(250, u'h') + u":12345"_qs;
    QTest::newRow("host beyond 255 characters") << QString(300, u'h') + u":27500"_qs;
    QTest::newRow("colon beyond 255 characters") << QString(255, u'h') + u":"_qs;
    QTest::newRow("254 characters") << QString(254, u'h');
}

void Form1QueryTest::overlongHostIsRefused()
{
    QFETCH(QString, address);
    Form1Fixture f;
    TForm1& w = *f.form;
    startQuery(f, address, u"27500"_qs);
    // The refusal alone: no range error from the address change before it.
    QCOMPARE(f.dialogTexts(),
             QStringList{QStringLiteral("The server name is too long: at most 80 characters.")});
    QCOMPARE(f.dialogs.back().type, DialogType::Error);
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.Timer2->Enabled());
    QVERIFY(w.BitBtn1->isEnabled());
}

// The counterpart of the rows with 81: 50 + 2 + 20 + 8 = 80 characters pass the length check
// although the port makes the whole address longer. The lookup error, in place of the length
// error, shows that the host was tried.
void Form1QueryTest::hostOf80IsTried()
{
    Form1Fixture f;
    UdpPeer peer;
    // Two dots in a row: the resolver refuses the name without asking the network.
    const QString host80 = QString(50, u'h') + u".."_qs + QString(20, u'h') + u".invalid"_qs;
    QCOMPARE(host80.size(), 80);
    startQuery(f, host80 + u':' + portText(peer), portText(peer));
    QCOMPARE(f.dialogTexts().last(), QStringLiteral("Host not found"));
}

void Form1QueryTest::infoResetsTheWindow()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    QVERIFY(queryAnswered(f, peer, kReply + "4 1 2 3 \"B\" \"b\" 1 2\n5 1 2 3 \"C\" \"c\" 1 2\n"));
    QCOMPARE(w.StringGrid1->RowCount(), 4);
    w.StringGrid1->setRowCount(2);  // rows hidden, not forgotten

    w.BitBtn1->Click();
    for (TLabel* label : {w.Label2, w.mapn, w.tot, w.timelim, w.fraglim})
        QVERIFY2(label->isHidden(), qPrintable(label->objectName()));
    QCOMPARE(w.Label2->Caption(), QString());
    for (TStringGrid* grid : {w.StringGrid1, w.StringGrid2}) {
        QCOMPARE(grid->RowCount(), 2);
        // Raising the count brings back rows that were only hidden. The three players had filled
        // rows 1 to 3, so a reset that merely lowered the count would show the old texts of rows 2
        // and 3 here.
        grid->setRowCount(5);
        for (int row = 1; row < 5; ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                QCOMPARE(grid->Cell(col, row), QString());
    }
    QCOMPARE(w.StringGrid1->Cell(0, 0), QStringLiteral(" UserID"));
}

void Form1QueryTest::replyCannotWriteTheHeaders()
{
    // Without the 0xFF header the first field is taken as a value of the
    // row above the first key, which is the header row.
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    // Split at the backslashes, "first" falls to the header row and must be dropped, while "key"
    // and "value" fill row 1 as usual.
    QVERIFY(queryAnswered(f, peer, "first\\key\\value\n"));
    QCOMPARE(w.StringGrid2->Cell(0, 0), QStringLiteral(" Param"));
    QCOMPARE(w.StringGrid2->Cell(1, 0), QStringLiteral(" Value"));
    QCOMPARE(w.StringGrid2->Cell(0, 1), QStringLiteral("key"));
    QCOMPARE(w.StringGrid2->Cell(1, 1), QStringLiteral("value"));
}

void Form1QueryTest::countdownByTicks()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    startQuery(f, u"127.0.0.1"_qs, portText(peer));
    w.Timer2->setEnabled(false);  // the ticks are driven by hand
    bool gaugeShownDuringDialog = false;
    int progressDuringDialog = -1;
    // Replaces the presenter to catch the gauge as it stands while the dialog is up, so it must
    // also record the dialog itself. The starting values false and -1 fail the later checks if no
    // dialog comes.
    Dialogs::setPresenter([&](const DialogRecord& r) {
        f.dialogs.push_back(r);
        gaugeShownDuringDialog = !w.Gauge1->isHidden();
        progressDuringDialog = w.Gauge1->Progress();
    });
    w.Timer2Timer();
    QCOMPARE(w.Gauge1->Progress(), 199);
    // The call above was tick 1 and left 199, so this loop ends with tick 200 and a gauge at 0.
    // That is not yet the timeout: the client stays open until tick 201.
    for (int tick = 2; tick <= TForm1::kCountdownTicks; ++tick)
        w.Timer2Timer();
    QCOMPARE(w.Gauge1->Progress(), 0);
    QCOMPARE(w.TimeoutTicks, 200);
    QVERIFY(f.dialogs.empty());
    QCOMPARE(w.SocketOpen, 1);

    w.Timer2Timer();
    QCOMPARE(f.dialogTexts(),
             QStringList{QStringLiteral("...TimeOut...Please check Address and Port...")});
    QCOMPARE(f.dialogs[0].type, DialogType::Error);
    QVERIFY(gaugeShownDuringDialog);
    QCOMPARE(progressDuringDialog, 0);
    QVERIFY(w.Gauge1->isHidden());
    QCOMPARE(w.TimeoutTicks, 0);
    QCOMPARE(w.SocketOpen, 0);
    QVERIFY(!w.UDPClient1->isOpen());
    QVERIFY(w.BitBtn1->isEnabled() && w.addr->isEnabled() && w.cp->isEnabled());
}

void Form1QueryTest::timeoutInRealTime()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    // Must stay bound without answering; on a port with no listener the query would end in a
    // refusal long before the timeout.
    UdpPeer silent;
    QElapsedTimer clock;
    clock.start();
    startQuery(f, u"127.0.0.1"_qs, portText(silent));
    // The default wait of 5 s would be too short for a countdown of 201 * 40 = 8040 ms. The lower
    // bound checked afterwards is 8000 ms, one tick less.
    QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs.empty(), 20000);
    QCOMPARE(f.dialogTexts(),
             QStringList{QStringLiteral("...TimeOut...Please check Address and Port...")});
    // 201 ticks of 40 ms: a timer never fires early.
    QVERIFY(clock.elapsed() >= 201 * 40 - 40);
    QVERIFY(!w.Timer2->Enabled());
    QCOMPARE(w.Gauge1->Progress(), 0);
}

void Form1QueryTest::closingWhileWaitingClosesTheClient()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    UdpPeer peer;
    w.show();
    QVERIFY(queryPeer(f, peer));
    // Taken before the close, since UDPClient1 is null afterwards and the probe needs the old
    // address.
    const sockaddr_in client = peer.lastSender();
    w.close();
    QVERIFY(!w.UDPClient1);
    UdpPeer probe;
    probe.connectTo(client);
    probe.send(kReply);
    QCOMPARE(probe.receiveError(), ECONNREFUSED);
    // Longer than one 40 ms tick, so a timer still running would fire within it.
    QTest::qWait(50);  // a late timer tick must not touch the destroyed client
    QVERIFY(f.dialogs.empty());
}

QTEST_MAIN(Form1QueryTest)
#include "tst_form1_query.moc"
