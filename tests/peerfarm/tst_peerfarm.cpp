// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The peer farm: its replies cut the way mvdsv cuts them, each server's plan
// within its bounds and the same for the same seed, and the built tool
// answering the built brannix-query with every player of every server.
#include "peerfarm/ServerPlan.h"
#include "udppeer/UdpPeer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace peerfarm;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

const std::string kHeader("\xFF\xFF\xFF\xFFn", 5);

// The datagrams' texts, without the header and the closing NUL.
std::vector<std::string> textsOf(const std::vector<std::string>& datagrams)
{
    std::vector<std::string> texts;
    for (const std::string& d : datagrams)
        texts.push_back(d.substr(kHeader.size(), d.size() - kHeader.size() - 1));
    return texts;
}

int playerLines(const std::vector<std::string>& datagrams)
{
    std::string text;
    for (const std::string& t : textsOf(datagrams))
        text += t;
    return int(std::count(text.begin(), text.end(), '\n')) - 1;  // less the settings line
}

// "127.0.0.1:PORT PLAYERS" lines as a map.
QMap<QString, int> readExpected(const QString& path)
{
    QFile file(path);
    QMap<QString, int> expected;
    if (!file.open(QIODevice::ReadOnly))
        return expected;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().trimmed().split(' ');
        if (fields.size() == 2)
            expected.insert(QString::fromLatin1(fields[0]), fields[1].toInt());
    }
    return expected;
}

}  // namespace

class PeerFarmTest : public QObject {
    Q_OBJECT

private slots:
    void packsLikeMvdsv_data();
    void packsLikeMvdsv();
    void plansStayInBounds();
    void sameSeedSameFarm();
    void answersEveryPlayer_data();
    void answersEveryPlayer();
    void refuses_data();
    void refuses();
};

void PeerFarmTest::packsLikeMvdsv_data()
{
    QTest::addColumn<std::vector<std::string>>("pieces");
    QTest::addColumn<int>("limit");
    QTest::addColumn<std::vector<std::string>>("texts");
    const std::vector<std::string> pieces{"\\map\\dm4\n", "1 2 3 4 \"ab\"", "\n", "5 6 7 8 \"cd\"",
                                          "\n"};
    QTest::newRow("all in one") << pieces << 100
                                << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"\n5 6 7 8 "
                                                            "\"cd\"\n"};
    QTest::newRow("cut before a line")
        << pieces << 23
        << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"\n", "5 6 7 8 \"cd\"\n"};
    QTest::newRow("cut between a line and its newline")
        << pieces << 21
        << std::vector<std::string>{"\\map\\dm4\n1 2 3 4 \"ab\"", "\n5 6 7 8 \"cd\"\n"};
    QTest::newRow("a piece longer than the limit goes alone")
        << std::vector<std::string>{"0123456789", "ab"} << 4
        << std::vector<std::string>{"0123456789", "ab"};
}

void PeerFarmTest::packsLikeMvdsv()
{
    QFETCH(std::vector<std::string>, pieces);
    QFETCH(int, limit);
    QFETCH(std::vector<std::string>, texts);
    const auto datagrams = packLikeMvdsv(pieces, std::size_t(limit));
    for (const std::string& d : datagrams) {
        QCOMPARE(d.substr(0, kHeader.size()), kHeader);
        QCOMPARE(d.back(), '\0');
    }
    QCOMPARE(textsOf(datagrams), texts);
}

void PeerFarmTest::plansStayInBounds()
{
    PlanOptions options;
    options.seed = 42;
    options.minDelayMs = 30;
    options.maxDelayMs = 90;
    options.splitEvery = 5;
    int cutBeforeNewline = 0;
    for (int i = 0; i < 200; ++i) {
        const ServerPlan plan = planServer(options, i);
        const bool split = i % 5 == 0;
        QVERIFY(plan.delay.count() >= 30 && plan.delay.count() <= 90);
        QCOMPARE(plan.datagrams.size(), std::size_t(split ? 2 : 1));
        QCOMPARE(playerLines(plan.datagrams), plan.players);
        QVERIFY(split ? plan.players == 32 : plan.players <= 8);
        const auto texts = textsOf(plan.datagrams);
        QVERIFY2(texts.front().size() <= 1350, qPrintable(QString::number(i)));
        QCOMPARE(plan.cutBeforeNewline, texts.front().back() != '\n');
        if (plan.cutBeforeNewline) {
            ++cutBeforeNewline;
            QCOMPARE(texts.back().front(), '\n');
        }
    }
    // Every other split reply is meant to be cut before a newline.
    QVERIFY2(cutBeforeNewline >= 15, qPrintable(QString::number(cutBeforeNewline)));
}

void PeerFarmTest::sameSeedSameFarm()
{
    PlanOptions options;
    PlanOptions other = options;
    other.seed = options.seed + 1;
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(planServer(options, i).datagrams, planServer(options, i).datagrams);
        QCOMPARE(planServer(options, i).delay, planServer(options, i).delay);
        differing += planServer(options, i).datagrams != planServer(other, i).datagrams;
    }
    QCOMPARE(differing, 20);
}

void PeerFarmTest::answersEveryPlayer_data()
{
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("stopped by the end of standard input") << false;
    QTest::newRow("stopped by SIGTERM") << true;
}

// Servers 0, 3, 6 and 9 split their replies; 3 and 9 between a line and its
// newline.
void PeerFarmTest::answersEveryPlayer()
{
    QFETCH(bool, bySignal);
    QTemporaryDir dir;
    const QString expectedPath = dir.filePath(u"expected.txt"_qs);
    QProcess farm;
    farm.start(QStringLiteral(PEERFARM_EXE),
               {u"--count"_qs, u"12"_qs, u"--split-every"_qs, u"3"_qs, u"--seed"_qs, u"7"_qs,
                u"--expected"_qs, expectedPath});
    QVERIFY2(farm.waitForReadyRead(10000), farm.readAllStandardError().constData());
    const QList<QByteArray> ready = farm.readLine().trimmed().split(' ');
    QCOMPARE(ready.size(), 3);
    QCOMPARE(ready[0], QByteArray("ready"));
    QCOMPARE(ready[2], QByteArray("12"));

    const QMap<QString, int> expected = readExpected(expectedPath);
    QCOMPARE(expected.size(), 12);
    QCOMPARE(std::count(expected.begin(), expected.end(), 32), 4);
    const auto firstPort = static_cast<std::uint16_t>(ready[1].toUInt());
    QCOMPARE(expected.value(QStringLiteral("127.0.0.1:%1").arg(firstPort), -1), 32);
    QCOMPARE(udppeer::queryStatusExpecting(firstPort, 2).size(), std::size_t{2});

    QProcess query;
    query.start(QStringLiteral(BRANNIX_QUERY_EXE), {u"--json"_qs, u"-f"_qs, u"-"_qs});
    query.write(QStringList(expected.keys()).join(u'\n').toLatin1());
    query.closeWriteChannel();
    QVERIFY(query.waitForFinished(20000));
    const QJsonArray servers = QJsonDocument::fromJson(query.readAllStandardOutput()).array();
    QCOMPARE(servers.size(), 12);
    for (const auto& value : servers) {
        const QJsonObject server = value.toObject();
        const QString address = server[u"address"].toString();
        QVERIFY2(expected.contains(address), qPrintable(address));
        QCOMPARE(server[u"status"].toString(), u"ok"_qs);
        QCOMPARE(server[u"players"].toArray().size(), expected.value(address));
    }

    if (bySignal)
        farm.terminate();
    else
        farm.closeWriteChannel();
    QVERIFY(farm.waitForFinished(10000));
    QCOMPARE(farm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(farm.exitCode(), 0);
    QVERIFY(udppeer::udpPortFree(firstPort));
}

void PeerFarmTest::refuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no servers") << QStringList{u"--count"_qs, u"0"_qs} << 2
                                << "--count needs a number from 1 to 20000, not \"0\"";
    QTest::newRow("delays the wrong way round")
        << QStringList{u"--min-delay"_qs, u"300"_qs} << 2 << "--min-delay is above --max-delay";
    QTest::newRow("past the last port")
        << QStringList{u"--first-port"_qs, u"65530"_qs, u"--count"_qs, u"10"_qs} << 2
        << "--first-port and --count go past port 65535";
    QTest::newRow("unknown option")
        << QStringList{u"--colour"_qs} << 2 << "unknown option --colour";
    QTest::newRow("port taken") << QStringList{u"--first-port"_qs, u"%taken"_qs} << 1
                                << "cannot bind 127.0.0.1:%taken";
}

void PeerFarmTest::refuses()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const udppeer::UdpPeer taken;
    const QString port = QString::number(taken.port());
    args.replaceInStrings(u"%taken"_qs, port);
    QProcess farm;
    farm.start(QStringLiteral(PEERFARM_EXE), args);
    QVERIFY(farm.waitForFinished(10000));
    QCOMPARE(farm.exitCode(), exitCode);
    const QString error = QString::fromUtf8(farm.readAllStandardError());
    QVERIFY2(error.startsWith(u"brannix-peerfarm: "_qs + message.replace(u"%taken"_qs, port)),
             qPrintable(error));
    QVERIFY(farm.readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(PeerFarmTest)
#include "tst_peerfarm.moc"
