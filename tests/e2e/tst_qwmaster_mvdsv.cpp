// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Real mvdsv servers announce themselves to the local master through their
// setmaster command; a real master client and brannix-query list the same
// servers from it, and brannix-query counts every player of each.
#include "qwmaster/MasterFixture.h"
#include "support/ServerFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <thread>

using namespace mastertest;
using namespace std::chrono_literals;

namespace {

constexpr int kServers = 2;

// brannix-qwlocal with --master; port() is that of its "ready" line.
class QwLocalProcess {
public:
    QwLocalProcess(std::uint16_t master, int players)
    {
        process_.start(QStringLiteral(QWLOCAL_EXE),
                       {u"--port"_qs, u"0"_qs, u"--players"_qs, QString::number(players),
                        u"--master"_qs, u"127.0.0.1:"_qs + QString::number(master)});
        if (process_.waitForReadyRead(20000))
            port_ = static_cast<std::uint16_t>(process_.readLine().trimmed().mid(6).toUInt());
    }
    ~QwLocalProcess()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished();
    }
    std::uint16_t port() const { return port_; }
    QByteArray errors() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    std::uint16_t port_ = 0;
};

std::set<QString> addresses(const std::vector<engine::MasterEntry>& entries)
{
    std::set<QString> set;
    for (const engine::MasterEntry e : entries)
        set.insert(QString::fromStdString(engine::entryText(e)));
    return set;
}

struct QueryRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QueryRun runQuery(const QStringList& arguments)
{
    QProcess query;
    query.start(QStringLiteral(QUERY_EXE), arguments);
    QueryRun run;
    if (query.waitForFinished(30000))
        run.exitCode = query.exitCode();
    run.out = query.readAllStandardOutput();
    run.err = query.readAllStandardError();
    return run;
}

// The servers that quakestat lists from the master, from its raw output:
// one line "QWS,<address>,..." a server after the master's "QWM" line.
std::set<QString> quakestatServers(std::uint16_t master, QString& failure)
{
    QProcess quakestat;
    quakestat.start(u"quakestat"_qs,
                    {u"-qwm"_qs, u"127.0.0.1:"_qs + QString::number(master), u"-raw"_qs, u","_qs});
    if (!quakestat.waitForFinished(30000) || quakestat.exitCode() != 0)
        failure = QString::fromUtf8(quakestat.readAllStandardError());
    std::set<QString> servers;
    for (const QByteArray& line : quakestat.readAllStandardOutput().split('\n'))
        if (line.startsWith("QWS,"))
            servers.insert(QString::fromLatin1(line.split(',').at(1)));
    return servers;
}

}  // namespace

class QwMasterMvdsvTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void serversRegisterAndAreListed();
};

void QwMasterMvdsvTest::initTestCase()
{
    if (const std::string missing = serverMissing(); !missing.empty())
        QSKIP(qPrintable(QStringLiteral("no QuakeWorld server to test against: %1")
                             .arg(QString::fromStdString(missing))));
    if (QStandardPaths::findExecutable(u"quakestat"_qs).isEmpty())
        QSKIP("quakestat is not installed (Debian package qstat)");
}

void QwMasterMvdsvTest::serversRegisterAndAreListed()
{
    MasterProcess master({});
    QVERIFY2(master.port(), master.errors().constData());
    std::vector<std::unique_ptr<QwLocalProcess>> servers;
    std::set<QString> expected;
    for (int i = 0; i < kServers; ++i) {
        servers.push_back(std::make_unique<QwLocalProcess>(master.port(), i + 1));
        QVERIFY2(servers.back()->port(), servers.back()->errors().constData());
        expected.insert(u"127.0.0.1:"_qs + QString::number(servers.back()->port()));
    }

    // Each server sends its first heartbeat on its first frame, before it
    // answers a status request; the wait only covers a slow machine.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    ListAnswer answer = askList(master.port());
    while (answer.entries.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        answer = askList(master.port());
    }
    QVERIFY(answer.allWereLists);
    QCOMPARE(answer.entries.size(), expected.size());
    QCOMPARE(addresses(answer.entries), expected);

    QString failure;
    QCOMPARE(quakestatServers(master.port(), failure), expected);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const QString masterAddress = u"127.0.0.1:"_qs + QString::number(master.port());
    const QueryRun list = runQuery({u"--list"_qs, u"--master"_qs, masterAddress});
    QCOMPARE(list.exitCode, 0);
    const QStringList lines = QString::fromUtf8(list.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(std::set<QString>(lines.begin(), lines.end()), expected);
    QCOMPARE(lines.size(), qsizetype(expected.size()));

    // Every server listed is asked, and every player of each is counted.
    const QueryRun report = runQuery({u"--json"_qs, u"--master"_qs, masterAddress});
    QCOMPARE(report.exitCode, 0);
    std::map<QString, int> players;
    for (const QJsonValue& server : QJsonDocument::fromJson(report.out).array())
        players[server[u"address"_qs].toString()] = int(server[u"players"_qs].toArray().size());
    QCOMPARE(players.size(), expected.size());
    for (int i = 0; i < kServers; ++i)
        QCOMPARE(players[u"127.0.0.1:"_qs + QString::number(servers[std::size_t(i)]->port())],
                 i + 1);
    QVERIFY2(report.err.contains("2 servers listed"), report.err.constData());
}

QTEST_GUILESS_MAIN(QwMasterMvdsvTest)
#include "tst_qwmaster_mvdsv.moc"
