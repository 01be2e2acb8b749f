// The built brannix-query: its command line, exit statuses and reports,
// against loopback peers and a real local server.
#include "CliTestSupport.h"
#include "UdpPeer.h"

#ifdef BRANNIX_HAVE_QWLOCAL
#include "ServerFixture.h"
#endif

#include <QJsonObject>
#include <QTemporaryFile>
#include <QtTest>

using namespace clitest;

namespace {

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

}  // namespace

class TestCliProgram : public QObject {
    Q_OBJECT
private slots:
    void failures_data();
    void failures();
    void usageErrors_data();
    void usageErrors();
    void exitStatusWhenAllAnswer();
    void splitReplyThroughTheProgram();
    void manyServersFromOneList();
    void emptyList();
    void tenThousandLines();
    void realServer();
};

void TestCliProgram::failures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("attempts");

    static UdpPeer silent;  // takes the requests and never answers
    const QString quiet = local(silent.port());
    const QString closed = local(UdpPeer::unusedPort());
    const QString longHost = QString(81, u'h') + ":27500";
    QTest::newRow("timeout") << quiet << quiet + "  timeout" << "timeout" << 0 << 2;
    QTest::newRow("closed port") << closed << closed + "  error: Connection reset by peer" << "error" << 10054 << 1;
    QTest::newRow("unresolvable host") << "no-such-host..invalid"
                                       << "no-such-host..invalid  error: Host not found" << "error" << 11001 << 0;
    QTest::newRow("host over 80") << longHost
                                  << longHost + "  invalid: The server name is too long: at most 80 characters."
                                  << "invalid" << 0 << 0;
    QTest::newRow("bad port") << "srv:27x" << "srv:27x  invalid: '27x' is not a valid integer value" << "invalid"
                              << 0 << 0;
}

void TestCliProgram::failures()
{
    QFETCH(QString, address);
    QFETCH(QString, line);
    QFETCH(QString, status);
    QFETCH(int, code);
    QFETCH(int, attempts);
    const QStringList options{"--timeout", "200", "--retries", "1"};
    const Run text = runQuery(options + QStringList{address});
    QCOMPARE(text.exitCode, 1);
    QCOMPARE(linesOf(text.out), QStringList{line});
    QCOMPARE(text.err, QByteArray());

    const Run json = runQuery(options + QStringList{"--json", address});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject server = jsonOf(json.out).at(0).toObject();
    QCOMPARE(server["address"].toString(), address);
    QCOMPARE(server["status"].toString(), status);
    QCOMPARE(server["error_code"].toInt(), code);
    QCOMPARE(server["attempts"].toInt(), attempts);
    QCOMPARE(server.contains("players"), false);
}

void TestCliProgram::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no address") << QStringList{} << "no address given";
    QTest::newRow("unknown option") << QStringList{"--bogus", "srv"} << "Unknown option 'bogus'";
    QTest::newRow("bad timeout") << QStringList{"--timeout", "soon", "srv"} << "--timeout";
    QTest::newRow("bad retries") << QStringList{"--retries", "-1", "srv"} << "--retries";
    QTest::newRow("bad in-flight") << QStringList{"--in-flight", "0", "srv"} << "--in-flight";
    QTest::newRow("bad text") << QStringList{"--text", "utf8", "srv"} << "--text";
    QTest::newRow("missing list") << QStringList{"-f", "/nonexistent/list"} << "/nonexistent/list";
}

void TestCliProgram::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const Run run = runQuery(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(complaint.toUtf8()), run.err.constData());
}

// Answered servers, one given twice and one from standard input: exit 0,
// every line in the order given.
void TestCliProgram::exitStatusWhenAllAnswer()
{
    UdpPeer a, b;
    QueryProcess process({"-f", "-", local(a.port()), local(a.port())}, local(b.port()).toUtf8() + "\r\n");
    for (UdpPeer* peer : {&a, &b}) {
        QVERIFY(peer->receive());
        peer->reply(kSampleReply);
    }
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QString line = QStringLiteral("  2/16  e1m1  ");
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(local(a.port()) + line) && lines[0].endsWith(" ms  My Srv"));
    QVERIFY(lines[1].startsWith(local(a.port()) + line));
    QVERIFY(lines[2].startsWith(local(b.port()) + line));
}

void TestCliProgram::splitReplyThroughTheProgram()
{
    UdpPeer peer;
    QueryProcess process({"--json", local(peer.port())});
    QVERIFY(peer.receive());
    for (const QByteArray& datagram : splitReply32())
        peer.reply(datagram);
    const Run run = process.finish();
    QCOMPARE(run.exitCode, 0);
    const QJsonObject server = jsonOf(run.out).at(0).toObject();
    QCOMPARE(server["player_count"].toInt(), 32);
    const QJsonArray players = server["players"].toArray();
    QCOMPARE(players.size(), 32);
    for (int id = 1; id <= 32; ++id) {
        QCOMPARE(players.at(id - 1).toObject()["user_id"].toInt(), id);
        QCOMPARE(players.at(id - 1).toObject()["name"].toString(), player32Name(id));
    }
}

void TestCliProgram::manyServersFromOneList()
{
    constexpr int kServers = 200;
    std::vector<std::unique_ptr<UdpPeer>> peers;
    QByteArray list;
    for (int i = 0; i < kServers; ++i) {
        peers.push_back(std::make_unique<UdpPeer>());
        list += local(peers.back()->port()).toUtf8() + "\n";
    }
    QTemporaryFile file;
    QueryProcess process({"--json", "--timeout", "5000", "-f", writeList(file, list)});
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
        QCOMPARE(server["address"].toString(), local(peers[std::size_t(i)]->port()));
        QCOMPARE(server["name"].toString(), QStringLiteral("server %1").arg(i));
    }
}

void TestCliProgram::emptyList()
{
    QTemporaryFile file;
    const Run run = runQuery({"-f", writeList(file, "\r\n\n")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(jsonOf(runQuery({"--json", "-f", file.fileName()}).out), QJsonArray());
}

// Every third line cannot be queried; the rest go to loopback addresses
// where nothing listens on the port this test holds on 127.0.0.1.
void TestCliProgram::tenThousandLines()
{
    constexpr int kLines = 10000;
    UdpPeer holder;
    QStringList addresses;
    QByteArray list;
    for (int i = 0; i < kLines; ++i) {
        addresses << (i % 3 == 0 ? QStringLiteral("line%1:port").arg(i)
                                 : QStringLiteral("127.1.%1.%2:%3").arg(i / 250).arg(i % 250 + 1).arg(holder.port()));
        list += addresses.back().toUtf8() + "\r\n";
    }
    QTemporaryFile file;
    const Run run = runQuery({"--timeout", "100", "--retries", "0", "--in-flight", "1000", "-f", writeList(file, list)});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = linesOf(run.out);
    QCOMPARE(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i) {
        const QString& line = lines[i];
        QVERIFY2(line.startsWith(addresses[i] + "  "), qPrintable(line));
        QVERIFY2(i % 3 == 0 ? line.endsWith("invalid: 'port' is not a valid integer value")
                            : line.endsWith("  timeout") || line.endsWith("error: Connection reset by peer"),
                 qPrintable(line));
    }
}

void TestCliProgram::realServer()
{
#ifndef BRANNIX_HAVE_QWLOCAL
    QSKIP("the local server tool is not built");
#else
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

    const Run text = runQuery({"-P", "-R", address});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = linesOf(text.out);
    QVERIFY2(lines.size() > 5, text.out.constData());
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(address) + "  3/8  start  \\d+ ms  CLI test server$")
                 .match(lines[0]).hasMatch(), qPrintable(lines[0]));
    const QStringList names{"Ranger", "Big Guy", "Sarge Lee"};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(QRegularExpression(QStringLiteral("^ +%1 +0 +\\d+ +\\d+  %2 +base  ").arg(i + 1).arg(names[i]))
                     .match(lines[i + 1]).hasMatch(), qPrintable(lines[i + 1]));
    QVERIFY(lines.contains("    hostname = CLI test server"));
    QVERIFY(lines.contains("    maxclients = 8"));
    QVERIFY(lines.contains("    map = start"));

    const Run json = runQuery({"--json", address});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject reply = jsonOf(json.out).at(0).toObject();
    QCOMPARE(reply["status"].toString(), QStringLiteral("ok"));
    QCOMPARE(reply["host"].toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(reply["port"].toInt(), int(server->port()));
    QCOMPARE(reply["name"].toString(), QStringLiteral("CLI test server"));
    QCOMPARE(reply["maximum"].toInt(), 8);
    const QJsonArray players = reply["players"].toArray();
    QCOMPARE(players.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QJsonObject player = players.at(i).toObject();
        QCOMPARE(player["user_id"].toInt(), i + 1);
        QCOMPARE(player["name"].toString(), names[i]);
        QCOMPARE(player["skin"].toString(), QStringLiteral("base"));
        QVERIFY(player["ping"].isDouble() && player["top_colour"].isDouble() && player["bottom_colour"].isDouble());
    }
    const QJsonArray settings = reply["settings"].toArray();
    QVERIFY(settings.contains(QJsonObject{{"key", "hostname"}, {"value", "CLI test server"}}));
#endif
}

QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_cli_program.moc"
