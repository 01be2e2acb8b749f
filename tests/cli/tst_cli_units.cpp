// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The pieces of brannix-query without the network: the address rules, the
// list reading, the reply content read back from the view and the reports.
#include "cli/CliTestSupport.h"

#include "cli/AddressList.h"
#include "cli/ReportWriter.h"
#include "core/ServerAddress.h"
#include "query/StatusExchange.h"
#include "strings/ProgramStrings.h"

#include <QJsonObject>
#include <QtTest>

using namespace clitest;

namespace {

std::vector<std::string> stdStrings(const std::vector<QByteArray>& datagrams)
{
    std::vector<std::string> out;
    for (const QByteArray& datagram : datagrams)
        out.emplace_back(datagram.constData(), std::size_t(datagram.size()));
    return out;
}

ServerResult answered(const std::vector<QByteArray>& datagrams)
{
    ServerResult result;
    result.address = QStringLiteral("srv");
    result.status = ServerResult::Status::Ok;
    result.pingMs = 7;
    result.reply = readReply(stdStrings(datagrams));
    return result;
}

QJsonObject jsonFor(const std::vector<QByteArray>& datagrams,
                    TextReading reading = TextReading::CodePage)
{
    return jsonOf(writeJson({answered(datagrams)}, reading)).at(0).toObject();
}

}  // namespace

class CliUnitsTest : public QObject {
    Q_OBJECT
private slots:
    void addressRules_data();
    void addressRules();
    void addressList_data();
    void addressList();
    void splitReplyHasEveryPlayerInOrder();
    void sampleReplyInJson();
    void serverLinesShareTheirColumns();
    void textAndQuakeWorldReadings();
};

void CliUnitsTest::addressRules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");  // -1: not resolved
    QTest::addColumn<QString>("error");

    const QString tooLong = refusalText(ServerAddress::Refusal::HostTooLong);
    QTest::newRow("host only") << "localhost"
                               << "localhost" << 27500 << "";
    QTest::newRow("host and port") << "10.0.0.1:27501"
                                   << "10.0.0.1" << 27501 << "";
    QTest::newRow("service name") << "srv:echo"
                                  << "srv" << 7 << "";
    QTest::newRow("hex after $") << "srv:$6B6C"
                                 << "srv" << 27500 << "";
    QTest::newRow("hex after 0x") << "srv:0x6b6c"
                                  << "srv" << 27500 << "";
    QTest::newRow("leading blanks") << "srv:  80"
                                    << "srv" << 80 << "";
    QTest::newRow("second colon in the port")
        << "srv:1:2"
        << "srv" << -1 << "'1:2' is not a valid integer value";
    QTest::newRow("letters") << "srv:abc"
                             << "srv" << -1 << "'abc' is not a valid integer value";
    QTest::newRow("empty port") << "srv:"
                                << "srv" << -1 << "'' is not a valid integer value";
    QTest::newRow("above 65535") << "srv:65536"
                                 << "srv" << -1 << "Range check error";
    QTest::newRow("negative") << "srv:-1"
                              << "srv" << -1 << "Range check error";
    QTest::newRow("hex that wraps") << "srv:$FFFFFFFF"
                                    << "srv" << -1 << "Range check error";
    QTest::newRow("beyond 32 bits") << "srv:99999999999"
                                    << "srv" << -1 << "'99999999999' is not a valid integer value";
    QTest::newRow("host of 80") << QString(80, u'h') + u":1"_qs << QString(80, u'h') << 1 << u""_qs;
    QTest::newRow("host of 81") << QString(81, u'h') + u":1"_qs << u""_qs << -1 << tooLong;
    QTest::newRow("host of 81, no port") << QString(81, u'h') << "" << -1 << tooLong;
    QTest::newRow("254 without a colon") << QString(254, u'h') << "" << -1 << tooLong;
    QTest::newRow("255 without a colon") << QString(255, u'h') << "" << -1 << "Range check error";
    // With a colon only the host part is counted, as in the window.
    QTest::newRow("256 with a colon")
        << u"h:"_qs + QString(254, u'1') << u"h"_qs << -1
        << u"'"_qs + QString(254, u'1') + u"' is not a valid integer value"_qs;
    QTest::newRow("host of 300 with a port")
        << QString(300, u'h') + u":1"_qs << u""_qs << -1 << tooLong;
    QTest::newRow("empty") << ""
                           << "" << -1 << "Empty address";
}

void CliUnitsTest::addressRules()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, error);
    const ServerAddress::Split split = ServerAddress::split(address, QString::number(kDefaultPort));
    if (!split.parts) {
        QCOMPARE(refusalText(split.refusal), error);
        QVERIFY(host.isEmpty());
        return;
    }
    QCOMPARE(split.parts->host, host);
    const ServerAddress::Port resolved = ServerAddress::resolvePort(split.parts->port);
    QCOMPARE(resolved.error, error);
    QCOMPARE(resolved.number ? int(*resolved.number) : -1, port);
}

void CliUnitsTest::addressList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("a:1\r\nb\r\n") << QStringList{u"a:1"_qs, u"b"_qs};
    QTest::newRow("LF, CR and a last line without end")
        << QByteArray("a\nb\rc") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("empty lines skipped")
        << QByteArray("\r\n\r\na\n\n\r\rb\r\n") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("zero byte ends the text")
        << QByteArray("a\nb\0c\n", 6) << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("code page") << QByteArray("caf\xE9\n")
                               << QStringList{QStringLiteral("caf\u00e9")};
}

void CliUnitsTest::addressList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, addresses);
    QCOMPARE(addressesOf(bytes), addresses);
}

void CliUnitsTest::splitReplyHasEveryPlayerInOrder()
{
    const std::vector<QByteArray> datagrams = splitReply32();
    QCOMPARE(datagrams.size(), std::size_t(2));
    const QJsonObject server = jsonFor(datagrams);
    QCOMPARE(server[u"player_count"_qs].toInt(), 32);
    QCOMPARE(server[u"maximum"_qs].toInt(), 32);
    QCOMPARE(server[u"full"_qs].toBool(), true);
    const QJsonArray players = server[u"players"_qs].toArray();
    QCOMPARE(players.size(), 32);
    for (int id = 1; id <= 32; ++id) {
        const QJsonObject player = players.at(id - 1).toObject();
        QCOMPARE(player[u"user_id"_qs].toInt(), id);
        QCOMPARE(player[u"name"_qs].toString(), player32Name(id));
        QCOMPARE(player[u"skin"_qs].toString(), QStringLiteral("base"));
        QVERIFY(player[u"top_colour"_qs].isDouble());
        QVERIFY(player[u"bottom_colour"_qs].isDouble());
    }
    const QStringList lines =
        QString::fromUtf8(writeText({answered(datagrams)}, {TextReading::CodePage, true, false}))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 33);
    QCOMPARE(lines[0], QStringLiteral("srv  32/32  start  7.0 ms  Brannix local test server"));
    for (int id = 1; id <= 32; ++id)
        QVERIFY2(lines[id].contains(player32Name(id)), qPrintable(lines[id]));
}

// One table: every column starts where the one above it starts, whatever
// the widths of the addresses, counts, maps and pings.
void CliUnitsTest::serverLinesShareTheirColumns()
{
    ServerResult first = answered({kSampleReply});
    first.address = QStringLiteral("a.example:27500");
    first.pingMs = 12.34;
    ServerResult second = answered(splitReply32());
    second.pingMs = 0.04;
    ServerResult silent;
    silent.address = QStringLiteral("quiet.example.org:27501");
    silent.status = ServerResult::Status::Timeout;
    const QStringList lines =
        QString::fromUtf8(writeText({first, second, silent}, {})).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines,
             QStringList({
                 u"a.example:27500           2/16  e1m1   12.3 ms  My Srv"_qs,
                 u"srv                      32/32  start   0.0 ms  Brannix local test server"_qs,
                 u"quiet.example.org:27501  timeout"_qs,
             }));
}

void CliUnitsTest::sampleReplyInJson()
{
    const QJsonObject server = jsonFor({kSampleReply});
    QCOMPARE(server[u"status"_qs].toString(), QStringLiteral("ok"));
    QCOMPARE(server[u"name"_qs].toString(), QStringLiteral("My Srv"));
    QCOMPARE(server[u"map"_qs].toString(), QStringLiteral("e1m1"));
    QCOMPARE(server[u"time_limit"_qs].toString(), QStringLiteral("20"));
    QCOMPARE(server[u"frag_limit"_qs].toString(), QStringLiteral("30"));
    QCOMPARE(server[u"ping_ms"_qs].toDouble(), 7.0);
    QCOMPARE(server[u"empty"_qs].toBool(), false);
    const QJsonObject big = server[u"players"_qs].toArray().at(1).toObject();
    QCOMPARE(big, (QJsonObject{{u"user_id"_qs, 7},
                               {u"frags"_qs, 0},
                               {u"time"_qs, 2},
                               {u"ping"_qs, 999},
                               {u"name"_qs, u"Big Guy"_qs},
                               {u"skin"_qs, u""_qs},
                               {u"top_colour"_qs, 13},
                               {u"bottom_colour"_qs, 4}}));
    QJsonArray settings;
    for (const auto& [key, value] :
         std::initializer_list<std::pair<QString, QString>>{{u"hostname"_qs, u"My Srv"_qs},
                                                            {u"maxclients"_qs, u"16"_qs},
                                                            {u"map"_qs, u"e1m1"_qs},
                                                            {u"timelimit"_qs, u"20"_qs},
                                                            {u"fraglimit"_qs, u"30"_qs}})
        settings.append(QJsonObject{{u"key"_qs, key}, {u"value"_qs, value}});
    QCOMPARE(server[u"settings"_qs].toArray(), settings);

    const QJsonObject empty = jsonFor({kHeader + "\\maxclients\\8\n"});
    QCOMPARE(empty[u"empty"_qs].toBool(), true);
    QCOMPARE(empty[u"players"_qs].toArray().size(), 0);
    QVERIFY(empty[u"map"_qs].isNull());
    QVERIFY(empty[u"name"_qs].isNull());
}

void CliUnitsTest::textAndQuakeWorldReadings()
{
    // "Ace" in the game's second colour, its brackets and a digit.
    const QByteArray name("\x10\xC1\xE3\xE5\x11\x12");
    const QByteArray reply = kHeader + "\\hostname\\" + name + "\\maxclients\\4\n1 0 0 9 \"" + name
                             + "\" \"base\" 0 0\n";
    const QJsonObject qw = jsonFor({reply}, TextReading::QuakeWorld);
    QCOMPARE(qw[u"name"_qs].toString(), QStringLiteral("[Ace]0"));
    QCOMPARE(qw[u"players"_qs].toArray().at(0).toObject()[u"name"_qs].toString(),
             QStringLiteral("[Ace]0"));
    const QJsonObject codePage = jsonFor({reply});
    QCOMPARE(codePage[u"name"_qs].toString(), QStringLiteral("\x10\u00c1\u00e3\u00e5\x11\x12"));
}

QTEST_GUILESS_MAIN(CliUnitsTest)
#include "tst_cli_units.moc"
