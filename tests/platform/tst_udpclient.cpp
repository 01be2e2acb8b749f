// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/UdpClient.h"
#include "query/StatusExchange.h"
#include "support/LoopRoundTrip.h"
#include "support/UdpPeer.h"

#include <QtTest>

#include <memory>

using Failure = QPair<int, QString>;
using Failures = QList<Failure>;

namespace {

// Built from pointer and length, so the request needs no terminating zero.
const QByteArray statusRequest(kStatusRequest.data(), qsizetype(kStatusRequest.size()));
// The largest datagram the main window reads.
constexpr int kLargestRead = int(kDatagramLimit);
// Number and text are compared together, as one entry of the list that the error event fills.
const Failure messageTooLong{10040, QStringLiteral("Message too long")};
const Failure connectionReset{10054, QStringLiteral("Connection reset by peer")};
const Failure notASocket{10038, QStringLiteral("Socket operation on nonsocket")};
const Failure hostNotFound{11001, QStringLiteral("Host not found")};

// The view owns nothing, so the byte array must outlive the call it is passed to.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

}  // namespace

// Runs a real client against UdpPeer sockets on the local machine, with events delivered by the
// test's own event loop. init() gives each test a fresh client whose handlers record reads and
// failures; errors that end in a dialog are recorded in the reports. Most tests open the client,
// let the peer answer and wait for the recorded events. Where nothing more may happen, they let a
// later round trip pass through the loop and check that the counts have not moved. Tests that need
// other behaviour replace a handler before the datagrams concerned are sent.
class UdpClientTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sendDeliversOneDatagram_data();
    void sendDeliversOneDatagram();
    void hostForms_data();
    void hostForms();
    void readConsumesOneDatagram_data();
    void readConsumesOneDatagram();
    void unreachablePortResetsAtRead();
    void otherSendersAreFilteredOut();
    void closeDropsArrivedDatagrams();
    void closeFromAnotherHandlerDropsPendingNotice();
    void handlerThatDoesNotReadIsNotCalledAgain();
    void handlerExceptionGoesToErrorReport();
    void destroyInsideDataEvent();
    void closeAndDestroyReleaseThePort_data();
    void closeAndDestroyReleaseThePort();
    void closeIsHarmlessWhenNotOpen();
    void operationsOnClosedClient_data();
    void operationsOnClosedClient();
    void openDoesNothingWhenOpen();
    void badPortThrows_data();
    void badPortThrows();
    void portTexts_data();
    void portTexts();
    void unresolvableHost();

private:
    void wireRecorders();
    void openTo(const QString& host, const QString& port);
    // Opens to the peer and sends one datagram, so that the peer learns the
    // client's address.
    [[nodiscard]] bool openAndGreet(UdpPeer& peer);

    std::unique_ptr<TUDPClient> client;
    QList<QByteArray> reads;  // one entry per data event
    Failures failures;
    QList<DialogRecord> reports;
    // Looked up at each data event, so a test can change it after the handlers are wired.
    int readSize = kLargestRead;
};

void UdpClientTest::initTestCase()
{
    // Set once for the whole run. Records go into the member list, which init() empties before
    // each test, so no test sees another's reports.
    Dialogs::setPresenter([this](const DialogRecord& record) { reports.append(record); });
}

void UdpClientTest::init()
{
    client = std::make_unique<TUDPClient>();
    reads.clear();
    failures.clear();
    reports.clear();
    readSize = kLargestRead;
    // The handlers are stored in the client, so each new client needs them set again.
    wireRecorders();
}

// Runs after a failed test too. Destroying the client also drops handlers that refer to locals of
// the finished test.
void UdpClientTest::cleanup() { client.reset(); }

void UdpClientTest::wireRecorders()
{
    client->OnData = [this] {
        // At least one byte is allocated, so that the pointer is usable even for a size of zero or
        // less.
        QByteArray buffer(readSize > 0 ? readSize : 1, '\0');
        const int length = client->Read(buffer.data(), readSize);
        // A failed read leaves an empty entry, just as an empty datagram does; only the failures
        // tell them apart. The entry is added after the read, whose error event has run by then,
        // so a test that has waited for the reads can check the failures at once.
        reads.append(buffer.left(length));
    };
    client->OnError = [this](int error, const QString& msg) { failures.append({error, msg}); };
}

void UdpClientTest::openTo(const QString& host, const QString& port)
{
    client->Host = host;
    client->Port = port;
    client->Open();
}

bool UdpClientTest::openAndGreet(UdpPeer& peer)
{
    openTo(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
    client->Send(view(statusRequest));
    // isOpen() comes first, so a failed open does not go on to wait for a datagram. The receive is
    // needed for more than its result: it gives the peer the address that reply() and lastSender()
    // rely on.
    return client->isOpen() && peer.receive() == std::optional<QByteArray>(statusRequest);
}

void UdpClientTest::sendDeliversOneDatagram_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("status request") << statusRequest;
    // The length is given because the text would otherwise end at its first zero byte.
    QTest::newRow("zero bytes inside") << QByteArray("a\0b\0\0c", 6);
    // UDP allows a datagram without content, and the peer must see it arrive: an optional holding
    // an empty array, not nullopt.
    QTest::newRow("empty datagram") << QByteArray();
    QTest::newRow("large datagram") << QByteArray(kLargestRead, 'x');
}

void UdpClientTest::sendDeliversOneDatagram()
{
    QFETCH(QByteArray, bytes);
    UdpPeer peer;
    openTo(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
    client->Send(view(bytes));
    QCOMPARE(peer.receive(), std::optional<QByteArray>(bytes));
    // A second receive that finds nothing shows that the bytes went out once and in one piece.
    QCOMPARE(peer.receive(0), std::nullopt);
    QCOMPARE(failures, Failures());
}

void UdpClientTest::hostForms_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("dotted address") << QStringLiteral("127.0.0.1");
    QTest::newRow("short dotted form") << QStringLiteral("127.1");
    QTest::newRow("host name") << QStringLiteral("localhost");
}

void UdpClientTest::hostForms()
{
    QFETCH(QString, host);
    UdpPeer peer;
    openTo(host, QString::number(peer.port()));
    QVERIFY(client->isOpen());
    client->Send(view(statusRequest));
    QCOMPARE(peer.receive(), std::optional<QByteArray>(statusRequest));
}

void UdpClientTest::readConsumesOneDatagram_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<Failures>("expectedFailures");
    const QByteArray sixteen("\xff\xff\xff\xffn\\name\\x\n\0!", 16);
    // The visible text has 15 bytes; the sixteenth is the literal's own terminating zero. The zero
    // before the exclamation mark shows that the length does not come from searching for one.
    QTest::newRow("short reply") << sixteen << kLargestRead << sixteen << Failures();
    QTest::newRow("exactly the maximum") << sixteen << 16 << sixteen << Failures();
    // With room for 15 of 16 bytes the reader gets nothing at all, not the first 15, and one
    // failure is recorded.
    QTest::newRow("one byte over") << sixteen << 15 << QByteArray() << Failures{messageTooLong};
    const QByteArray largest(kLargestRead, 'r');
    QTest::newRow("largest reply") << largest << kLargestRead << largest << Failures();
    QTest::newRow("over the largest")
        << largest + 'r' << kLargestRead << QByteArray() << Failures{messageTooLong};
    QTest::newRow("empty datagram") << QByteArray() << kLargestRead << QByteArray() << Failures();
}

// Each reply is followed by a second datagram, which must arrive intact: a
// failed read has consumed its datagram.
void UdpClientTest::readConsumesOneDatagram()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, maximum);
    QFETCH(QByteArray, received);
    QFETCH(Failures, expectedFailures);
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    // Set before the loop runs again, so it holds for both reads. The second datagram has four
    // bytes and fits even the smallest maximum in the table, 15.
    readSize = maximum;
    peer.reply(reply);
    peer.reply("next");
    QTRY_COMPARE(reads.size(), 2);
    QCOMPARE(reads, QList<QByteArray>({received, "next"}));
    QCOMPARE(failures, expectedFailures);
}

// The main window closes the client from its error event, which runs inside
// the read inside the data event.
void UdpClientTest::unreachablePortResetsAtRead()
{
    client->OnError = [this](int error, const QString& msg) {
        failures.append({error, msg});
        client->Close();
    };
    openTo(QStringLiteral("127.0.0.1"), QString::number(UdpPeer::unusedPort()));
    // Sending succeeds although nobody listens. The refusal comes back later and surfaces only
    // when the data event reads.
    client->Send(view(statusRequest));
    QTRY_COMPARE(reads.size(), 1);
    QCOMPARE(reads.front(), QByteArray());
    QCOMPARE(failures, Failures{connectionReset});
    QVERIFY(!client->isOpen());
    // After another trip through the loop the count must still be one: closing inside the nested
    // error event leaves no further data event behind.
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(reads.size(), 1);
}

void UdpClientTest::otherSendersAreFilteredOut()
{
    UdpPeer server;
    UdpPeer stranger;
    QVERIFY(openAndGreet(server));
    // Sent before the server's reply, so if it got through it would be the first entry in the
    // list.
    stranger.sendTo(server.lastSender(), "from another port");
    server.reply("from the server");
    QTRY_COMPARE(reads.size(), 1);
    QCOMPARE(reads.front(), QByteArray("from the server"));
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(reads.size(), 1);
}

void UdpClientTest::closeDropsArrivedDatagrams()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    // This handler does not read; its empty entries only count the events.
    client->OnData = [this] {
        reads.append(QByteArray());
        client->Close();
    };
    // All three are sent before the loop runs, so the later ones are already waiting when the
    // first event closes the client.
    for (const char* text : {"one", "two", "three"})
        peer.reply(text);
    QTRY_COMPARE(reads.size(), 1);
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(reads.size(), 1);
    QCOMPARE(failures, Failures());
}

// Both clients have a datagram waiting when the loop wakes up; whichever
// handler runs first closes the other client, which must then stay silent.
void UdpClientTest::closeFromAnotherHandlerDropsPendingNotice()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    // Copied now, because the greeting from the second client replaces the peer's last sender.
    // From then on reply() goes to the second client, and the first can be reached only through
    // this copy.
    const sockaddr_in firstClient = peer.lastSender();
    TUDPClient second;
    second.Host = QStringLiteral("127.0.0.1");
    second.Port = QString::number(peer.port());
    second.Open();
    second.Send(view(statusRequest));
    QVERIFY(peer.receive());
    int dataEvents = 0;
    client->OnData = [&second, &dataEvents] {
        ++dataEvents;
        second.Close();
    };
    second.OnData = [this, &dataEvents] {
        ++dataEvents;
        client->Close();
    };
    peer.reply("to the second");
    peer.sendTo(firstClient, "to the first");
    QTRY_COMPARE(dataEvents, 1);
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(dataEvents, 1);
    // Which handler runs first is not fixed, so the test asks only that at least one client is
    // closed.
    QVERIFY(!client->isOpen() || !second.isOpen());
}

// Like Winsock, the client announces again only after a read: a handler
// that leaves the datagram waiting must not be called over and over.
void UdpClientTest::handlerThatDoesNotReadIsNotCalledAgain()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    int dataEvents = 0;
    client->OnData = [&dataEvents] { ++dataEvents; };
    peer.reply("first");
    QTRY_COMPARE(dataEvents, 1);
    QVERIFY(laterRoundTripHandled());
    QCOMPARE(dataEvents, 1);

    char buffer[16] = {};
    // Reading outside the event still returns the waiting datagram, and it is this read that lets
    // the next one be announced.
    QCOMPARE(client->Read(buffer, sizeof buffer), 5);
    QCOMPARE(QByteArray(buffer, 5), QByteArray("first"));
    peer.reply("second");
    QTRY_COMPARE(dataEvents, 2);
}

void UdpClientTest::handlerExceptionGoesToErrorReport()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    client->OnData = [this] {
        char buffer[16];
        // The read comes before the throw, so the client may announce the second datagram although
        // the handler fails.
        reads.append(QByteArray(buffer, client->Read(buffer, sizeof buffer)));
        throw ERangeError();
    };
    peer.reply("one");
    peer.reply("two");
    QTRY_COMPARE(reads.size(), 2);
    QCOMPARE(reads, QList<QByteArray>({"one", "two"}));
    // One report for each exception: the first one neither stops the loop nor silences the client.
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.front().type, DialogType::Report);
    QCOMPARE(reports.front().text, QStringLiteral("Range check error."));
}

void UdpClientTest::destroyInsideDataEvent()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    bool called = false;
    // The handler is stored in the client it destroys, so the flag is set first and no capture is
    // touched after the reset.
    client->OnData = [this, &called] {
        called = true;
        client.reset();
    };
    peer.reply("bye");
    QTRY_VERIFY(called);
    QVERIFY(!client);
    // The notifier's deletion was deferred; it must run clean.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void UdpClientTest::closeAndDestroyReleaseThePort_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("close") << false;
    QTest::newRow("destroy") << true;
}

// Once the socket is closed, a datagram to the client's port comes back as
// ICMP port unreachable.
void UdpClientTest::closeAndDestroyReleaseThePort()
{
    QFETCH(bool, destroy);
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    // An unconnected UDP socket is not told about ICMP errors on Linux. Connecting the peer to the
    // client's address is what makes the refusal visible to it.
    peer.connectTo(peer.lastSender());
    peer.send("still there?");
    // Proves that the port was reachable before, so the later refusal must come from closing or
    // destroying the client.
    QTRY_COMPARE(reads.size(), 1);
    if (destroy)
        client.reset();
    else
        client->Close();
    peer.send("now?");
    QCOMPARE(peer.receiveError(), ECONNREFUSED);
}

void UdpClientTest::closeIsHarmlessWhenNotOpen()
{
    client->Close();
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    client->Close();
    // The second call finds the client already closed and must not raise an error event.
    client->Close();
    QVERIFY(!client->isOpen());
    QCOMPARE(failures, Failures());
}

void UdpClientTest::operationsOnClosedClient_data()
{
    QTest::addColumn<bool>("openedBefore");
    QTest::newRow("never opened") << false;
    QTest::newRow("closed after open") << true;
}

void UdpClientTest::operationsOnClosedClient()
{
    QFETCH(bool, openedBefore);
    UdpPeer peer;
    if (openedBefore) {
        QVERIFY(openAndGreet(peer));
        client->Close();
    }
    client->Send(view(statusRequest));
    char buffer[8];
    QCOMPARE(client->Read(buffer, sizeof buffer), 0);
    // One failure from Send and one from Read, in that order; neither throws.
    QCOMPARE(failures, Failures({notASocket, notASocket}));
    // The greeting, if there was one, has already been received, so anything found here would come
    // from the closed client.
    QCOMPARE(peer.receive(0), std::nullopt);
}

// The second open keeps the first socket: the peer still hears the same
// client port, and the new Port is not even read.
void UdpClientTest::openDoesNothingWhenOpen()
{
    UdpPeer peer;
    QVERIFY(openAndGreet(peer));
    const quint16 clientPort = ntohs(peer.lastSender().sin_port);
    // This text would make Open throw on a closed client, so getting past this line shows that the
    // port was not looked at.
    openTo(QStringLiteral("127.0.0.1"), QStringLiteral("no such port"));
    client->Send("again");
    QCOMPARE(peer.receive(), std::optional<QByteArray>("again"));
    QCOMPARE(ntohs(peer.lastSender().sin_port), clientPort);
    QCOMPARE(failures, Failures());
}

void UdpClientTest::badPortThrows_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    const QString range = QStringLiteral("Range check error");
    QTest::newRow("letters") << QStringLiteral("abc")
                             << QStringLiteral("'abc' is not a valid integer value");
    QTest::newRow("empty") << QString() << QStringLiteral("'' is not a valid integer value");
    // Only trailing blanks are refused; portTexts_data() has leading ones that are accepted.
    QTest::newRow("trailing blank")
        << QStringLiteral("27500 ") << QStringLiteral("'27500 ' is not a valid integer value");
    QTest::newRow("tcp-only service")
        << QStringLiteral("ssh") << QStringLiteral("'ssh' is not a valid integer value");
    // Two checks with two messages: text that does not fit a 32-bit integer is no integer at all,
    // while 70000 is one but lies outside the port range.
    QTest::newRow("over 32 bits") << QStringLiteral("99999999999")
                                  << QStringLiteral("'99999999999' is not a valid integer value");
    QTest::newRow("sign alone") << QStringLiteral("-")
                                << QStringLiteral("'-' is not a valid integer value");
    QTest::newRow("above 65535") << QStringLiteral("70000") << range;
    QTest::newRow("just above") << QStringLiteral("65536") << range;
    QTest::newRow("negative") << QStringLiteral("-1") << range;
    // Taken as a 32-bit integer this is -1, so it fails the range check and not the conversion.
    QTest::newRow("hex wrapping negative") << QStringLiteral("$FFFFFFFF") << range;
}

// A bad port leaves Open as an exception, before any host lookup and
// without an error event.
void UdpClientTest::badPortThrows()
{
    QFETCH(QString, port);
    QFETCH(QString, message);
    // The host cannot be resolved either. Had the lookup come first, its error event would show up
    // in the failures below.
    client->Host = QStringLiteral("no-such-host..invalid");
    client->Port = port;
    try {
        client->Open();
        // Leaves the test at once when Open returns normally.
        QFAIL("Open did not throw");
    } catch (const EPlatformError& e) {
        QCOMPARE(e.message(), message);
    }
    QVERIFY(!client->isOpen());
    QCOMPARE(failures, Failures());
}

void UdpClientTest::portTexts_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("number");
    // A port away from the game's 27500, which the end-to-end tests use.
    QTest::newRow("decimal") << QStringLiteral("29871") << 29871;
    QTest::newRow("plus sign") << QStringLiteral("+29871") << 29871;
    QTest::newRow("leading blanks") << QStringLiteral("  29871") << 29871;
    // 7 * 4096 + 4 * 256 + 10 * 16 + 15 = 29871, so both hex forms name the same port as the
    // decimal rows.
    QTest::newRow("dollar hex") << QStringLiteral("$74AF") << 29871;
    QTest::newRow("0x hex") << QStringLiteral("0x74af") << 29871;
    // Service names depend on the services known to the system that runs the test.
    QTest::newRow("udp service") << QStringLiteral("openvpn") << 1194;
    QTest::newRow("service alias") << QStringLiteral("l2tp") << 1701;
    QTest::newRow("well-known service") << QStringLiteral("domain") << 53;
}

void UdpClientTest::portTexts()
{
    QFETCH(QString, port);
    QFETCH(int, number);
    // The peer listens on the expected number, so a datagram that reaches it proves how the text
    // was understood.
    UdpPeer peer(static_cast<quint16>(number));
    if (!peer.isBound())
        QSKIP("the port is in use or privileged here");
    openTo(QStringLiteral("127.0.0.1"), port);
    client->Send(view(statusRequest));
    QCOMPARE(peer.receive(), std::optional<QByteArray>(statusRequest));
}

void UdpClientTest::unresolvableHost()
{
    // The port is valid here, so Open gets as far as the lookup. Unlike a bad port, an unknown
    // host is reported through the error event and not as an exception.
    openTo(QStringLiteral("no-such-host..invalid"), QString::number(kDefaultPort));
    QCOMPARE(failures, Failures{hostNotFound});
    QVERIFY(!client->isOpen());
}

// No GUI application is created, so a real message box could not open here; the presenter set in
// initTestCase() takes its place.
QTEST_GUILESS_MAIN(UdpClientTest)
#include "tst_udpclient.moc"
