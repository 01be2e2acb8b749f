// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The local master tool as a program: servers announce themselves from
// loopback sockets, a client asks for the list and reads every datagram.
#include "qwmaster/MasterFixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace mastertest;
using namespace std::chrono_literals;
using udppeer::UdpPeer;

// Runs the master tool as a child process and talks to it over loopback UDP. MasterProcess starts
// it and learns its port, FakeServer sockets send heartbeats and shutdowns, and askList collects
// the answer, which is compared with the expected entries in order. Other tests check the timing
// log, the ways to stop the tool and the command lines it refuses. Each test starts its own
// master, so no list carries over. The metatype lets data rows hold the expected entry count of
// each datagram.
Q_DECLARE_METATYPE(std::vector<std::size_t>)

namespace {

// Neither message names a server: the master has to take address and port from the datagram's
// sender, which is why each fake server needs its own socket.
const std::string kHeartbeat = "a\n1\n0\n";
const std::string kShutdown = "C\n";

// A game server's port that speaks to the master.
class FakeServer {
public:
    // Nothing is sent yet; the server is unknown to the master until its first heartbeat.
    explicit FakeServer(std::uint16_t master) : master_(udppeer::loopback(master)) {}
    void send(std::string_view bytes) { socket_.sendTo(master_, bytes); }
    engine::MasterEntry entry() const { return loopbackEntry(socket_.port()); }
    UdpPeer& socket() { return socket_; }

private:
    UdpPeer socket_;
    sockaddr_in master_;
};

// Keeps the order given, since the tests compare the list's order as well as its content.
std::vector<engine::MasterEntry> entriesOf(const std::vector<FakeServer*>& servers)
{
    std::vector<engine::MasterEntry> entries;
    for (const FakeServer* s : servers)
        entries.push_back(s->entry());
    return entries;
}

// 127.0.<n / 250>.<1 + n % 250>:<27500 + n> for n from 0.
engine::MasterEntry numbered(int n)
{
    return {0x7F000000u | std::uint32_t(n / 250) << 8 | std::uint32_t(1 + n % 250),
            static_cast<std::uint16_t>(27500 + n)};
}

// False when the file cannot be opened or is written short. The file is closed on return, so a
// program started afterwards reads all of it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row.
class QwMasterTest : public QObject {
    Q_OBJECT

private slots:
    void listsEachServerOnceInOrder();
    void splitsTheList_data();
    void splitsTheList();
    void logsEachListDatagram();
    void shutdownRemovesServer();
    void expiryDropsTheSilentOnly();
    void refusesServersBeyondItsCapacity();
    void answersPingIgnoresStrangers();
    void stops_data();
    void stops();
    void refuses_data();
    void refuses();
};

void QwMasterTest::listsEachServerOnceInOrder()
{
    MasterProcess master({});
    // Port 0 means that no "ready" line came; the tool's standard error then becomes the failure
    // message.
    QVERIFY2(master.port(), master.errors().constData());
    FakeServer a(master.port()), b(master.port()), c(master.port());
    // b and a announce themselves twice. The list must keep the order of first heartbeats, b, a,
    // c: a repeat neither adds an entry nor moves one.
    for (FakeServer* s : {&b, &a, &c, &b, &a})
        s->send(kHeartbeat);

    const ListAnswer answer = askList(master.port());
    QVERIFY(answer.allWereLists);
    QCOMPARE(answer.entries, entriesOf({&b, &a, &c}));
    QCOMPARE(answer.perDatagram, std::vector<std::size_t>{3});
}

void QwMasterTest::splitsTheList_data()
{
    QTest::addColumn<int>("servers");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<std::vector<std::size_t>>("perDatagram");
    // An empty list is still answered, by one datagram without entries. That is {0}; an empty
    // vector would mean no answer at all.
    QTest::newRow("empty: the header alone") << 0 << QStringList{} << std::vector<std::size_t>{0};
    QTest::newRow("five, two a datagram")
        << 5 << QStringList{u"--per-datagram"_qs, u"2"_qs} << std::vector<std::size_t>{2, 2, 1};
    // An exact multiple must not be followed by an empty datagram.
    QTest::newRow("four, two a datagram")
        << 4 << QStringList{u"--per-datagram"_qs, u"2"_qs} << std::vector<std::size_t>{2, 2};
    // Four full datagrams of 244 make 976, which leaves 24 for the last.
    QTest::newRow("1000 by default")
        << 1000 << QStringList{} << std::vector<std::size_t>{244, 244, 244, 244, 24};
    QTest::newRow("1000 in one datagram")
        << 1000 << QStringList{u"--one-datagram"_qs} << std::vector<std::size_t>{1000};
}

void QwMasterTest::splitsTheList()
{
    QFETCH(int, servers);
    QFETCH(QStringList, args);
    QFETCH(std::vector<std::size_t>, perDatagram);
    QTemporaryDir dir;
    // The file starts with a comment and an empty line, and its entries end in \n and \r\n by
    // turns, so the tool has to skip the former and accept both line endings.
    QByteArray list = "# static servers\r\n\r\n";
    std::vector<engine::MasterEntry> expected;
    for (int n = 0; n < servers; ++n) {
        expected.push_back(numbered(n));
        list += QByteArray::fromStdString(engine::entryText(numbered(n))) + (n % 2 ? "\r\n" : "\n");
    }
    QVERIFY(writeFile(dir.filePath(u"list"_qs), list));
    MasterProcess master(args << u"--list"_qs << dir.filePath(u"list"_qs));
    QVERIFY2(master.port(), master.errors().constData());

    const ListAnswer answer = askList(master.port());
    QVERIFY(answer.allWereLists);
    QCOMPARE(answer.perDatagram, perDatagram);
    // The order of the file must survive the split: entries are compared in the order in which the
    // datagrams came.
    QCOMPARE(answer.entries, expected);
}

// A line per datagram: when it left, to whom, its number and its servers.
void QwMasterTest::logsEachListDatagram()
{
    QTemporaryDir dir;
    const QString timing = dir.filePath(u"timing"_qs);
    // Five servers at two a datagram make three datagrams, of 2, 2 and 1.
    QStringList args{u"--per-datagram"_qs, u"2"_qs, u"--timing"_qs, timing};
    QStringList servers;
    for (int n = 0; n < 5; ++n) {
        servers << QString::fromStdString(engine::entryText(numbered(n)));
        args << u"--static"_qs << servers.last();
    }
    MasterProcess master(args);
    QVERIFY2(master.port(), master.errors().constData());

    // Uses a socket of its own instead of askList because the log lines are checked against this
    // client's port.
    UdpPeer client = UdpPeer::connectedTo(master.port());
    // Taken before the request, so no departure can be earlier.
    const std::int64_t before = udppeer::realtimeNs();
    client.sendRetrying(engine::kMasterRequest);
    for (int datagram = 0; datagram < 3; ++datagram)
        QVERIFY(client.receive(5000ms));

    QFile file(timing);
    QList<QByteArray> lines;
    // The last line may be written after its datagram has arrived, so the file is read again for
    // up to 100 times 20 ms, about two seconds. It is reopened each time to read from the start,
    // and the empty piece after the last line break is dropped.
    for (int tries = 0; tries < 100 && lines.size() < 3; ++tries) {
        std::this_thread::sleep_for(20ms);
        file.close();
        if (file.open(QIODevice::ReadOnly))
            lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
    }
    // The time is taken after each send: the client may read the datagram
    // before it, but the line is written after it.
    const std::int64_t after = udppeer::realtimeNs();
    // Checked first because the loop below indexes three lines.
    QCOMPARE(lines.size(), 3);
    QStringList named;
    const QByteArray to = "127.0.0.1:" + QByteArray::number(client.port());
    for (int i = 0; i < 3; ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        QVERIFY(fields.size() >= 4);
        // Text that is not a number reads as 0, which lies before the request and so fails the
        // next check.
        const std::int64_t departure = fields[0].toLongLong();
        QVERIFY(departure >= before && departure <= after);
        QCOMPARE(fields[1], to);
        QCOMPARE(fields[2].toInt(), i + 1);
        // After time, address and number the remaining fields are servers: 2, 2 and 1.
        QCOMPARE(fields.size() - 3, i < 2 ? 2 : 1);
        for (const QByteArray& server : fields.mid(3))
            named << QString::fromLatin1(server);
    }
    // The names gathered from the three lines, put together, give the servers in the order of
    // their --static options.
    QCOMPARE(named, servers);
}

void QwMasterTest::shutdownRemovesServer()
{
    MasterProcess master({});
    QVERIFY2(master.port(), master.errors().constData());
    FakeServer a(master.port()), b(master.port()), c(master.port()), stranger(master.port());
    for (FakeServer* s : {&a, &b, &c})
        s->send(kHeartbeat);
    b.send(kShutdown);
    // A shutdown from a port that was never listed must remove nobody; b's takes out b alone.
    stranger.send(kShutdown);
    QCOMPARE(askList(master.port()).entries, entriesOf({&a, &c}));

    b.send(kHeartbeat);  // back again: listed last
    QCOMPARE(askList(master.port()).entries, entriesOf({&a, &c, &b}));
}

void QwMasterTest::expiryDropsTheSilentOnly()
{
    // A server from the command line sends no heartbeats, yet it must outlast the expiry.
    const engine::MasterEntry fixed = numbered(7);
    MasterProcess master({u"--expiry"_qs, u"1"_qs, u"--static"_qs,
                          QString::fromStdString(engine::entryText(fixed))});
    QVERIFY2(master.port(), master.errors().constData());
    FakeServer silent(master.port()), live(master.port());
    // Taken before the first heartbeat, so the time measured at the end cannot be shorter than the
    // silent server's real age.
    const auto start = std::chrono::steady_clock::now();
    silent.send(kHeartbeat);
    live.send(kHeartbeat);
    // The static server comes before those that announced themselves.
    QCOMPARE(askList(master.port()).entries,
             (std::vector<engine::MasterEntry>{fixed, silent.entry(), live.entry()}));

    ListAnswer answer;
    // Each round renews the live server about every quarter of a second, well within the expiry of
    // 1, while the silent one ages. The short quiet time of 50 ms keeps the rounds that close
    // together. The loop ends when the list changes, or after 10 seconds so that a server that
    // never expires fails the test instead of hanging it.
    do {
        std::this_thread::sleep_for(200ms);
        live.send(kHeartbeat);
        answer = askList(master.port(), 50ms);
    } while (answer.entries.size() == 3 && std::chrono::steady_clock::now() - start < 10s);
    QCOMPARE(answer.entries, (std::vector<engine::MasterEntry>{fixed, live.entry()}));
    // Guards the other direction: dropping the silent server too early fails as well.
    QVERIFY(std::chrono::steady_clock::now() - start >= 1s);
}

void QwMasterTest::refusesServersBeyondItsCapacity()
{
    MasterProcess master({u"--max-servers"_qs, u"2"_qs});
    QVERIFY2(master.port(), master.errors().constData());
    FakeServer a(master.port()), b(master.port()), c(master.port());
    for (FakeServer* s : {&a, &b, &c})
        s->send(kHeartbeat);
    // The first two keep their places; the third does not push out an older one.
    QCOMPARE(askList(master.port()).entries, entriesOf({&a, &b}));

    a.send(kShutdown);
    // c announces itself again once a has left a place free, and is listed after b.
    c.send(kHeartbeat);
    QCOMPARE(askList(master.port()).entries, entriesOf({&b, &c}));
}

void QwMasterTest::answersPingIgnoresStrangers()
{
    MasterProcess master({});
    QVERIFY2(master.port(), master.errors().constData());
    FakeServer server(master.port());
    // The length is given because the message contains a zero byte, at which a view made from the
    // plain literal would end.
    server.send(std::string_view("k\0", 2));
    QCOMPARE(server.socket().receive(5000ms), std::optional<std::string>("l"));

    // A query meant for game servers, an empty datagram and one with zero bytes inside; explicit
    // lengths keep those zeros.
    for (const std::string_view stranger :
         {std::string_view("\xFF\xFF\xFF\xFF"
                           "status",
                           10),
          std::string_view(), std::string_view("d\n\x7F\0\0\1\x6B\x6C", 8)})
        server.send(stranger);
    // Silence can only be seen by waiting, here 300 ms.
    QCOMPARE(server.socket().receive(300ms), std::nullopt);
    // The server has pinged but sent no heartbeat, so it must not be listed. The answer also shows
    // that the tool is still running after the odd datagrams.
    QCOMPARE(askList(master.port()).entries, std::vector<engine::MasterEntry>{});
}

void QwMasterTest::stops_data()
{
    // Two rows cover both ways to stop and both ways to choose a port, paired instead of fully
    // crossed.
    QTest::addColumn<bool>("bySignal");
    QTest::addColumn<bool>("portGiven");
    QTest::newRow("end of standard input, port given") << false << true;
    QTest::newRow("SIGTERM, free port") << true << false;
}

void QwMasterTest::stops()
{
    QFETCH(bool, bySignal);
    QFETCH(bool, portGiven);
    // With 0 the tool picks a free port, so only a given port can be compared with the one
    // reported.
    const std::uint16_t wanted = portGiven ? UdpPeer::unusedPort() : 0;
    MasterProcess master({u"--port"_qs, QString::number(wanted)});
    QVERIFY2(master.port(), master.errors().constData());
    if (portGiven)
        QCOMPARE(master.port(), wanted);
    // Shows that the tool is serving before it is told to stop.
    QCOMPARE(askList(master.port()).perDatagram, std::vector<std::size_t>{0});

    if (bySignal)
        master.process().terminate();
    else
        master.process().closeWriteChannel();
    QVERIFY(master.process().waitForFinished(5000));
    QCOMPARE(master.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(master.process().exitCode(), 0);
    // Binding the same port again works only if the tool has let go of it.
    QVERIFY(UdpPeer(master.port()).isBound());
}

// Exit code 2 goes with options or a list file that cannot be read as asked, 1 with a start that
// fails later: the log, the port or the room for servers. %list and %blocked stand for a path and
// a port that are known only once refuses() runs.
void QwMasterTest::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("listFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{u"--colour"_qs} << QByteArray() << 2
                                    << u"brannix-qwmaster: unknown option --colour"_qs;
    QTest::newRow("no entries a datagram")
        << QStringList{u"--per-datagram"_qs, u"0"_qs} << QByteArray() << 2
        << u"brannix-qwmaster: --per-datagram needs a number from 1 to 10916, not \"0\""_qs;
    QTest::newRow("expiry missing") << QStringList{u"--expiry"_qs} << QByteArray() << 2
                                    << u"brannix-qwmaster: --expiry needs a value"_qs;
    // The message quotes the host part alone; in the next row it is the port part.
    QTest::newRow("static server by name")
        << QStringList{u"--static"_qs, u"localhost:27500"_qs} << QByteArray() << 2
        << u"brannix-qwmaster: --static needs an IPv4 address as a.b.c.d, not \"localhost\""_qs;
    QTest::newRow("static server on port 0")
        << QStringList{u"--static"_qs, u"127.0.0.1:0"_qs} << QByteArray() << 2
        << u"brannix-qwmaster: --static needs a number from 1 to 65535, not \"0\""_qs;
    QTest::newRow("list missing") << QStringList{u"--list"_qs, u"/nonexistent/list"_qs}
                                  << QByteArray() << 2
                                  << u"brannix-qwmaster: cannot read /nonexistent/list"_qs;
    QTest::newRow("list with a bad line")
        << QStringList{u"--list"_qs, u"%list"_qs} << QByteArray("127.0.0.1:27500\nnoport\n") << 2
        << u"brannix-qwmaster: %list, line 2 needs HOST:PORT, not \"noport\""_qs;
    QTest::newRow("timing log that cannot be written")
        << QStringList{u"--timing"_qs, u"/nonexistent/timing"_qs} << QByteArray() << 1
        << u"brannix-qwmaster: cannot write /nonexistent/timing"_qs;
    QTest::newRow("port taken") << QStringList{u"--port"_qs, u"%blocked"_qs} << QByteArray() << 1
                                << u"brannix-qwmaster: UDP port %blocked is already in use"_qs;
    QTest::newRow("more static servers than room")
        << QStringList{u"--max-servers"_qs,   u"1"_qs,        u"--static"_qs,
                       u"127.0.0.1:27500"_qs, u"--static"_qs, u"127.0.0.1:27501"_qs}
        << QByteArray() << 1 << u"brannix-qwmaster: more than 1 static servers"_qs;
}

void QwMasterTest::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, listFile);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Holds its port until the test returns, which makes "port taken" certain to fail.
    const UdpPeer blocker;
    QTemporaryDir dir;
    const QString list = dir.filePath(u"list"_qs);
    // An empty listFile means that the row needs no file, so none is written.
    QVERIFY(listFile.isEmpty() || writeFile(list, listFile));
    message.replace(u"%blocked"_qs, QString::number(blocker.port())).replace(u"%list"_qs, list);
    args.replaceInStrings(u"%blocked"_qs, QString::number(blocker.port()));
    args.replaceInStrings(u"%list"_qs, list);

    // Started directly, not through MasterProcess, which would wait for a "ready" line that must
    // not come.
    QProcess tool;
    tool.start(QStringLiteral(QWMASTER_EXE), args);
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitCode(), exitCode);
    // Just the first line is compared, so the tool may print more after it.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()).section(u'\n', 0, 0), message);
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(QwMasterTest)
#include "tst_qwmaster.moc"
