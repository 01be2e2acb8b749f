// The pieces of brannix-query without the network: the address rules, the
// list reading, the reply content read back from the view and the reports.
#include "CliTestSupport.h"

#include "cli/AddressList.h"
#include "cli/ReportWriter.h"
#include "cli/ServerAddress.h"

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

QJsonObject jsonFor(const std::vector<QByteArray>& datagrams, TextReading reading = TextReading::CodePage)
{
    return jsonOf(writeJson({answered(datagrams)}, reading)).at(0).toObject();
}

}  // namespace

class TestCliUnits : public QObject {
    Q_OBJECT
private slots:
    void addressRules_data();
    void addressRules();
    void addressList_data();
    void addressList();
    void splitReplyHasEveryPlayerInOrder();
    void sampleReplyInJson();
    void textAndQuakeWorldReadings();
};

void TestCliUnits::addressRules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");  // -1: not resolved
    QTest::addColumn<QString>("error");

    const QString tooLong = ServerAddress::tooLongText();
    QTest::newRow("host only") << "localhost" << "localhost" << 27500 << "";
    QTest::newRow("host and port") << "10.0.0.1:27501" << "10.0.0.1" << 27501 << "";
    QTest::newRow("service name") << "srv:echo" << "srv" << 7 << "";
    QTest::newRow("hex after $") << "srv:$6B6C" << "srv" << 27500 << "";
    QTest::newRow("hex after 0x") << "srv:0x6b6c" << "srv" << 27500 << "";
    QTest::newRow("leading blanks") << "srv:  80" << "srv" << 80 << "";
    QTest::newRow("second colon in the port") << "srv:1:2" << "srv" << -1 << "'1:2' is not a valid integer value";
    QTest::newRow("letters") << "srv:abc" << "srv" << -1 << "'abc' is not a valid integer value";
    QTest::newRow("empty port") << "srv:" << "srv" << -1 << "'' is not a valid integer value";
    QTest::newRow("above 65535") << "srv:65536" << "srv" << -1 << "Range check error";
    QTest::newRow("negative") << "srv:-1" << "srv" << -1 << "Range check error";
    QTest::newRow("hex that wraps") << "srv:$FFFFFFFF" << "srv" << -1 << "Range check error";
    QTest::newRow("beyond 32 bits") << "srv:99999999999" << "srv" << -1 << "'99999999999' is not a valid integer value";
    QTest::newRow("host of 80") << QString(80, u'h') + ":1" << QString(80, u'h') << 1 << "";
    QTest::newRow("host of 81") << QString(81, u'h') + ":1" << "" << -1 << tooLong;
    QTest::newRow("host of 81, no port") << QString(81, u'h') << "" << -1 << tooLong;
    QTest::newRow("254 without a colon") << QString(254, u'h') << "" << -1 << tooLong;
    QTest::newRow("255 without a colon") << QString(255, u'h') << "" << -1 << "Range check error";
    QTest::newRow("256 with a colon") << "h:" + QString(254, u'1') << "" << -1 << "Range check error";
    QTest::newRow("empty") << "" << "" << -1 << "Empty address";
}

void TestCliUnits::addressRules()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, error);
    const ServerAddress::Split split = ServerAddress::split(address);
    if (!split.parts) {
        QCOMPARE(split.error, error);
        QVERIFY(host.isEmpty());
        return;
    }
    QCOMPARE(split.parts->host, host);
    const ServerAddress::Port resolved = ServerAddress::resolvePort(split.parts->port);
    QCOMPARE(resolved.error, error);
    QCOMPARE(resolved.number ? int(*resolved.number) : -1, port);
}

void TestCliUnits::addressList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("CR LF") << QByteArray("a:1\r\nb\r\n") << QStringList{"a:1", "b"};
    QTest::newRow("LF, CR and a last line without end") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("empty lines skipped") << QByteArray("\r\n\r\na\n\n\r\rb\r\n") << QStringList{"a", "b"};
    QTest::newRow("zero byte ends the text") << QByteArray("a\nb\0c\n", 6) << QStringList{"a", "b"};
    QTest::newRow("code page") << QByteArray("caf\xE9\n") << QStringList{QStringLiteral("caf\u00e9")};
}

void TestCliUnits::addressList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, addresses);
    QCOMPARE(addressesOf(bytes), addresses);
}

void TestCliUnits::splitReplyHasEveryPlayerInOrder()
{
    const std::vector<QByteArray> datagrams = splitReply32();
    QCOMPARE(datagrams.size(), std::size_t(2));
    const QJsonObject server = jsonFor(datagrams);
    QCOMPARE(server["player_count"].toInt(), 32);
    QCOMPARE(server["maximum"].toInt(), 32);
    QCOMPARE(server["full"].toBool(), true);
    const QJsonArray players = server["players"].toArray();
    QCOMPARE(players.size(), 32);
    for (int id = 1; id <= 32; ++id) {
        const QJsonObject player = players.at(id - 1).toObject();
        QCOMPARE(player["user_id"].toInt(), id);
        QCOMPARE(player["name"].toString(), player32Name(id));
        QCOMPARE(player["skin"].toString(), QStringLiteral("base"));
        QVERIFY(player["top_colour"].isDouble());
        QVERIFY(player["bottom_colour"].isDouble());
    }
    const QStringList lines = QString::fromUtf8(writeText({answered(datagrams)}, {TextReading::CodePage, true, false}))
                                  .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 33);
    QCOMPARE(lines[0], QStringLiteral("srv  32/32  start  7 ms  Brannix local test server"));
    for (int id = 1; id <= 32; ++id)
        QVERIFY2(lines[id].contains(player32Name(id)), qPrintable(lines[id]));
}

void TestCliUnits::sampleReplyInJson()
{
    const QJsonObject server = jsonFor({kSampleReply});
    QCOMPARE(server["status"].toString(), QStringLiteral("ok"));
    QCOMPARE(server["name"].toString(), QStringLiteral("My Srv"));
    QCOMPARE(server["map"].toString(), QStringLiteral("e1m1"));
    QCOMPARE(server["time_limit"].toString(), QStringLiteral("20"));
    QCOMPARE(server["frag_limit"].toString(), QStringLiteral("30"));
    QCOMPARE(server["ping_ms"].toInt(), 7);
    QCOMPARE(server["empty"].toBool(), false);
    const QJsonObject big = server["players"].toArray().at(1).toObject();
    QCOMPARE(big, (QJsonObject{{"user_id", 7}, {"frags", 0}, {"time", 2}, {"ping", 999}, {"name", "Big Guy"},
                               {"skin", ""}, {"top_colour", 13}, {"bottom_colour", 4}}));
    QJsonArray settings;
    for (const auto& [key, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"hostname", "My Srv"}, {"maxclients", "16"}, {"map", "e1m1"}, {"timelimit", "20"}, {"fraglimit", "30"}})
        settings.append(QJsonObject{{"key", key}, {"value", value}});
    QCOMPARE(server["settings"].toArray(), settings);

    const QJsonObject empty = jsonFor({kHeader + "\\maxclients\\8\n"});
    QCOMPARE(empty["empty"].toBool(), true);
    QCOMPARE(empty["players"].toArray().size(), 0);
    QVERIFY(empty["map"].isNull());
    QVERIFY(empty["name"].isNull());
}

void TestCliUnits::textAndQuakeWorldReadings()
{
    // "Ace" in the game's second colour, its brackets and a digit.
    const QByteArray name("\x10\xC1\xE3\xE5\x11\x12");
    const QByteArray reply = kHeader + "\\hostname\\" + name + "\\maxclients\\4\n1 0 0 9 \"" + name
        + "\" \"base\" 0 0\n";
    const QJsonObject qw = jsonFor({reply}, TextReading::QuakeWorld);
    QCOMPARE(qw["name"].toString(), QStringLiteral("[Ace]0"));
    QCOMPARE(qw["players"].toArray().at(0).toObject()["name"].toString(), QStringLiteral("[Ace]0"));
    const QJsonObject codePage = jsonFor({reply});
    QCOMPARE(codePage["name"].toString(), readServerText(name.toStdString(), TextReading::CodePage));
    QCOMPARE(codePage["name"].toString(), QStringLiteral("\x10\u00c1\u00e3\u00e5\x11\x12"));
}

QTEST_GUILESS_MAIN(TestCliUnits)
#include "tst_cli_units.moc"
