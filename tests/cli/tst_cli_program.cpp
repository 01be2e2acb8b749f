// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The built brannix-query: its command line, exit statuses and reports,
// against loopback peers and a real local server.
#include "cli/CliTestSupport.h"
#include "support/UdpPeer.h"

#include "e2e/ServerFixture.h"

#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <sys/resource.h>

using namespace clitest;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool finished = false;
};

// Starts brannix-query; finish() waits for it. A descriptor limit, when
// given, holds for the program as `ulimit -n` would.
class QueryProcess {
public:
    explicit QueryProcess(const QStringList& arguments, const QByteArray& input = {},
                          rlim_t maxDescriptors = 0)
    {
        if (maxDescriptors > 0)
            process_.setChildProcessModifier([maxDescriptors] {
                const rlimit limit{maxDescriptors, maxDescriptors};
                ::setrlimit(RLIMIT_NOFILE, &limit);
            });
        process_.start(QStringLiteral(BRANNIX_QUERY_EXE), arguments);
        process_.waitForStarted();
        if (!input.isEmpty()) {
            process_.write(input);
            process_.waitForBytesWritten();
        }
        process_.closeWriteChannel();
    }
    Run finish(int timeoutMs = 60000)
    {
        Run run;
        run.finished = process_.waitForFinished(timeoutMs);
        run.exitCode = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        run.out = process_.readAllStandardOutput();
        run.err = process_.readAllStandardError();
        return run;
    }

private:
    QProcess process_;
};

Run runQuery(const QStringList& arguments, const QByteArray& input = {})
{
    return QueryProcess(arguments, input).finish();
}

QStringList linesOf(const QByteArray& out)
{
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

QString writeList(QTemporaryFile& file, const QByteArray& bytes)
{
    file.open();
    file.write(bytes);
    file.close();
    return file.fileName();
}

// The program with these options against one loopback peer that answers
// its request with `reply`.
Run answeredOnce(const QStringList& options, const QByteArray& reply)
{
    UdpPeer peer;
    QueryProcess process(options + QStringList{local(peer.port())});
    if (peer.receive())
        peer.reply(reply);
    return process.finish();
}

// One row for each way of writing an option.
void bothSpellings(const QString& longName, const QString& shortName)
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << longName;
    QTest::newRow("short") << shortName;
}

}  // namespace

class CliProgramTest : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void versionOption_data();
    void versionOption();
    void helpOption_data();
    void helpOption();
    void exitStatusWhenAllAnswer();
    void mixedListKeepsItsOrder();
    void quakeWorldText();
    void splitReplyThroughTheProgram();
    void manyServersFromOneList();
    void emptyList();
    void tenThousandLines();
    void realServer();
};

void CliProgramTest::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("attempts");

    static UdpPeer silent;  // takes the requests and never answers
    const QString quiet = local(silent.port());
    const QString closed = local(UdpPeer::unusedPort());
    const QString longHost = QString(81, u'h') + u":27500"_qs;
    QTest::newRow("timeout") << quiet << quiet + u"  timeout"_qs << u"timeout"_qs << 0 << 2;
    QTest::newRow("closed port") << closed << closed + u"  error: Connection reset by peer"_qs
                                 << u"error"_qs << 10054 << 1;
    QTest::newRow("unresolvable host") << "no-such-host..invalid"
                                       << "no-such-host..invalid  error: Host not found"
                                       << "error" << 11001 << 0;
    QTest::newRow("host over 80")
        << longHost
        << longHost + u"  invalid: The server name is too long: at most 80 characters."_qs
        << "invalid" << 0 << 0;
    QTest::newRow("bad port") << "srv:27x"
                              << "srv:27x  invalid: '27x' is not a valid integer value"
                              << "invalid" << 0 << 0;
}

void CliProgramTest::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, line);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(int, attempts);
    const QStringList options{u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"1"_qs};
    const Run text = runQuery(options + QStringList{address});
    QCOMPARE(text.exitCode, 1);
    QCOMPARE(linesOf(text.out), QStringList{line});
    QCOMPARE(text.err, QByteArray());

    const Run json = runQuery(options + QStringList{u"--json"_qs, address});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server[u"address"_qs].toString(), address);
    QCOMPARE(server[u"status"_qs].toString(), status);
    QCOMPARE(server[u"error_code"_qs].toInt(), code);
    QCOMPARE(server[u"attempts"_qs].toInt(), attempts);
    QCOMPARE(server.contains(u"players"_qs), false);
}

void CliProgramTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no address") << QStringList{} << "no address given";
    QTest::newRow("unknown option")
        << QStringList{u"--bogus"_qs, u"srv"_qs} << u"Unknown option 'bogus'"_qs;
    QTest::newRow("bad timeout") << QStringList{u"--timeout"_qs, u"soon"_qs, u"srv"_qs}
                                 << u"--timeout"_qs;
    QTest::newRow("bad retries") << QStringList{u"--retries"_qs, u"-1"_qs, u"srv"_qs}
                                 << u"--retries"_qs;
    QTest::newRow("bad in-flight")
        << QStringList{u"--in-flight"_qs, u"0"_qs, u"srv"_qs} << u"--in-flight"_qs;
    QTest::newRow("bad text") << QStringList{u"--text"_qs, u"utf8"_qs, u"srv"_qs} << u"--text"_qs;
    QTest::newRow("missing list") << QStringList{u"-f"_qs, u"/nonexistent/list"_qs}
                                  << u"/nonexistent/list"_qs;
}

void CliProgramTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const Run run = runQuery(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(complaint.toUtf8()), run.err.constData());
}

void CliProgramTest::versionOption_data() { bothSpellings(u"--version"_qs, u"-v"_qs); }

void CliProgramTest::versionOption()
{
    QFETCH(QString, option);
    const Run run = runQuery({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("brannix-query " BRANNIX_VERSION "\n"));
    QCOMPARE(run.err, QByteArray());
}

void CliProgramTest::helpOption_data() { bothSpellings(u"--help"_qs, u"-h"_qs); }

void CliProgramTest::helpOption()
{
    QFETCH(QString, option);
    const Run run = runQuery({option});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    for (const char* name : {"-h, --help", "-v, --version", "--timeout <MS>", "--retries <N>",
                             "--in-flight <N>", "-P, --players", "-R, --settings", "--json",
                             "--text <cp1252|qw>", "-f, --file <FILE>", "ADDRESS"})
        QVERIFY2(run.out.contains(name), name);
}

// A silent server before one that answers: the answer comes first, the
// report still follows the order given, and the silent one fails the run.
void CliProgramTest::mixedListKeepsItsOrder()
{
    UdpPeer silent, answering;
    QueryProcess process({u"--timeout"_qs, u"200"_qs, u"--retries"_qs, u"0"_qs,
                          local(silent.port()), local(answering.port())});
    QVERIFY(silent.receive());
    QVERIFY(answering.receive());
    answering.reply(kSampleReply);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], local(silent.port()) + u"  timeout"_qs);
    QVERIFY2(lines[1].startsWith(local(answering.port()) + u"   2/16  e1m1      "_qs)
                 && lines[1].endsWith(u" ms  My Srv"_qs),
             qPrintable(lines[1]));
}

// QuakeWorld's own characters: 0x10 and 0x11 are its brackets, a byte with
// the high bit set is the letter below it in the game's second colour.
void CliProgramTest::quakeWorldText()
{
    const QByteArray reply = kHeader + "\\hostname\\\x10\xd1\xf7\x11 Srv\\maxclients\\4\n"
                             + "1 0 0 9 \"\xc1\xe3\xe5\" \"base\" 0 0\n";
    const Run text = answeredOnce({u"--text"_qs, u"qw"_qs, u"-P"_qs}, reply);
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(u" ms  [Qw] Srv"_qs), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(u"  Ace  "_qs), qPrintable(lines[1]));

    const Run json = answeredOnce({u"--text"_qs, u"qw"_qs, u"--json"_qs}, reply);
    QCOMPARE(json.exitCode, 0);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server[u"name"_qs].toString(), u"[Qw] Srv"_qs);
    QCOMPARE(server[u"players"_qs].toArray().at(0).toObject()[u"name"_qs].toString(), u"Ace"_qs);
}

// Answered servers, one given twice and one from standard input: exit 0,
// every line in the order given.
void CliProgramTest::exitStatusWhenAllAnswer()
{
    UdpPeer a, b;
    QueryProcess process({u"-f"_qs, u"-"_qs, local(a.port()), local(a.port())},
                         local(b.port()).toUtf8() + "\r\n");
    for (UdpPeer* peer : {&a, &b}) {
        QVERIFY(peer->receive());
        peer->reply(kSampleReply);
    }
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QString line = QStringLiteral("   2/16  e1m1      ");
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(local(a.port()) + line) && lines[0].endsWith(u" ms  My Srv"_qs));
    QVERIFY(lines[1].startsWith(local(a.port()) + line));
    QVERIFY(lines[2].startsWith(local(b.port()) + line));
}

void CliProgramTest::splitReplyThroughTheProgram()
{
    UdpPeer peer;
    QueryProcess process({u"--json"_qs, local(peer.port())});
    QVERIFY(peer.receive());
    for (const QByteArray& datagram : splitReply32())
        peer.reply(datagram);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QJsonObject server = jsonOf(run.out).at(0).toObject();
    QCOMPARE(server[u"player_count"_qs].toInt(), 32);
    const QJsonArray players = server[u"players"_qs].toArray();
    QCOMPARE(players.size(), 32);
    for (int id = 1; id <= 32; ++id) {
        QCOMPARE(players.at(id - 1).toObject()[u"user_id"_qs].toInt(), id);
        QCOMPARE(players.at(id - 1).toObject()[u"name"_qs].toString(), player32Name(id));
    }
}

void CliProgramTest::manyServersFromOneList()
{
    constexpr int kServers = 200;
    std::vector<std::unique_ptr<UdpPeer>> peers;
    QByteArray list;
    for (int i = 0; i < kServers; ++i) {
        peers.push_back(std::make_unique<UdpPeer>());
        list += local(peers.back()->port()).toUtf8() + "\n";
    }
    QTemporaryFile file;
    QueryProcess process(
        {u"--json"_qs, u"--timeout"_qs, u"5000"_qs, u"-f"_qs, writeList(file, list)});
    for (int i = 0; i < kServers; ++i) {
        UdpPeer& peer = *peers[std::size_t(i)];
        QVERIFY(peer.receive());
        peer.reply(kHeader + "\\hostname\\server " + QByteArray::number(i) + "\n");
    }
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QJsonArray servers = jsonOf(run.out);
    QCOMPARE(servers.size(), kServers);
    for (int i = 0; i < kServers; ++i) {
        const QJsonObject server = servers.at(i).toObject();
        QCOMPARE(server[u"address"_qs].toString(), local(peers[std::size_t(i)]->port()));
        QCOMPARE(server[u"name"_qs].toString(), QStringLiteral("server %1").arg(i));
    }
}

void CliProgramTest::emptyList()
{
    QTemporaryFile file;
    const Run run = runQuery({u"-f"_qs, writeList(file, "\r\n\n")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(jsonOf(runQuery({u"--json"_qs, u"-f"_qs, file.fileName()}).out), QJsonArray());
}

// Every third line cannot be queried; the rest go to loopback addresses
// where nothing listens on the port this test holds on 127.0.0.1. A
// thousand of them are in flight at once within 32 descriptors: one socket
// serves them all.
void CliProgramTest::tenThousandLines()
{
    constexpr int kLines = 10000;
    UdpPeer holder;
    QStringList addresses;
    QByteArray list;
    for (int i = 0; i < kLines; ++i) {
        addresses << (i % 3 == 0 ? QStringLiteral("line%1:port").arg(i)
                                 : QStringLiteral("127.1.%1.%2:%3")
                                       .arg(i / 250)
                                       .arg(i % 250 + 1)
                                       .arg(holder.port()));
        list += addresses.back().toUtf8() + "\r\n";
    }
    QTemporaryFile file;
    constexpr rlim_t kDescriptors = 32;
    const Run run = QueryProcess({u"--timeout"_qs, u"100"_qs, u"--retries"_qs, u"0"_qs,
                                  u"--in-flight"_qs, u"1000"_qs, u"-f"_qs, writeList(file, list)},
                                 {}, kDescriptors)
                        .finish();
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i) {
        const QString& line = lines[i];
        QVERIFY2(line.startsWith(addresses[i] + u"  "_qs), qPrintable(line));
        QVERIFY2(i % 3 == 0 ? line.endsWith(u"invalid: 'port' is not a valid integer value"_qs)
                            : line.endsWith(u"  timeout"_qs)
                                  || line.endsWith(u"error: Connection reset by peer"_qs),
                 qPrintable(line));
    }
}

void CliProgramTest::realServer()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(missing.c_str());
    qwlocal::ServerOptions options;
    options.hostname = "CLI test server";
    options.players = qwlocal::playersNamed({"Ranger", "Big Guy", "Sarge Lee"});
    options.maxClients = 8;
    std::string error;
    const auto server = startServer(options, error);
    QVERIFY2(server, error.c_str());
    const QString address = local(server->port());

    const Run text = runQuery({u"-P"_qs, u"-R"_qs, address});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    QVERIFY2(lines.size() > 5, text.out.constData());
    QVERIFY2(QRegularExpression(u"^"_qs + QRegularExpression::escape(address)
                                + u"    3/8  start +\\d+\\.\\d ms  CLI test server$"_qs)
                 .match(lines[0])
                 .hasMatch(),
             qPrintable(lines[0]));
    const QStringList names{u"Ranger"_qs, u"Big Guy"_qs, u"Sarge Lee"_qs};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^ +%1 +0 +\\d+ +\\d+  %2 +base  ").arg(i + 1).arg(names[i]))
                     .match(lines[i + 1])
                     .hasMatch(),
                 qPrintable(lines[i + 1]));
    QVERIFY(lines.contains(u"    hostname = CLI test server"_qs));
    QVERIFY(lines.contains(u"    maxclients = 8"_qs));
    QVERIFY(lines.contains(u"    map = start"_qs));

    const Run json = runQuery({u"--json"_qs, address});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject reply = jsonOf(json.out).at(0).toObject();
    QCOMPARE(reply[u"status"_qs].toString(), QStringLiteral("ok"));
    QCOMPARE(reply[u"host"_qs].toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(reply[u"port"_qs].toInt(), int(server->port()));
    QCOMPARE(reply[u"name"_qs].toString(), QStringLiteral("CLI test server"));
    QCOMPARE(reply[u"maximum"_qs].toInt(), 8);
    const QJsonArray players = reply[u"players"_qs].toArray();
    QCOMPARE(players.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject player = players.at(i).toObject();
        QCOMPARE(player[u"user_id"_qs].toInt(), i + 1);
        QCOMPARE(player[u"name"_qs].toString(), names[i]);
        QCOMPARE(player[u"skin"_qs].toString(), QStringLiteral("base"));
        QVERIFY(player[u"ping"_qs].isDouble() && player[u"top_colour"_qs].isDouble()
                && player[u"bottom_colour"_qs].isDouble());
    }
    const QJsonArray settings = reply[u"settings"_qs].toArray();
    QVERIFY(settings.contains(
        QJsonObject{{u"key"_qs, u"hostname"_qs}, {u"value"_qs, u"CLI test server"_qs}}));
}

QTEST_GUILESS_MAIN(CliProgramTest)
#include "tst_cli_program.moc"
