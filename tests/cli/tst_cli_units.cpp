// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The pieces of brannix-query without the network: the address rules, the
// list reading, the reply content read back from the view and the reports.
#include "cli/CliTestSupport.h"

#include "cli/AddressRules.h"
#include "cli/ReportWriter.h"
#include "cli/Selection.h"
#include "cli/TerminalText.h"
#include "core/ListedAddresses.h"
#include "core/ServerAddress.h"
#include "engine/Endpoint.h"
#include "query/StatusExchange.h"
#include "strings/ProgramStrings.h"

#include <QJsonObject>
#include <QtTest>

#include <arpa/inet.h>

using namespace clitest;

namespace {

// Builds the result of a server that answered, without any socket: the datagrams go through the
// real readReply, and the address "srv" and the 7 ms are fixed so that reports can be compared in
// full. Host and port are not filled in here, so a test that needs them sets them on the returned
// copy.
ServerResult answered(const std::vector<QByteArray>& datagrams,
                      Spectators spectators = Spectators::NotAsked)
{
    ServerResult result;
    result.address = QStringLiteral("srv");
    result.status = ServerResult::Status::Ok;
    result.pingMs = 7;
    result.reply = readReply(asStdStrings(datagrams), spectators);
    return result;
}

// Writes a report of one result and parses it back, so the checks see what a reader of the JSON
// would see. The reading matters at writing, not at parsing the reply: the reply holds the
// server's bytes, and the same datagrams can be reported in either reading.
QJsonObject jsonFor(const std::vector<QByteArray>& datagrams,
                    TextReading reading = TextReading::CodePage)
{
    return jsonOf(writeJson({answered(datagrams)}, reading)).at(0).toObject();
}

// Every byte a terminal may act on, but LF (which ends a reply's line) and
// NUL (which ends a field): escape sequences that set the title, clear the
// screen and change the colour, CR and backspaces that overwrite a line,
// the other C0 bytes, DEL, and the five bytes the code page leaves
// undefined, which decode to C1 controls.
QByteArray hostileBytes()
{
    // No quote and no backslash may be added here. The same bytes are planted in quoted player
    // fields and between the backslashes of the settings, where either one would end the field
    // early.
    QByteArray bytes = "EVIL\x1b]0;pwned\x07\x1b[2J\x1b[31m\rForged\b\b";
    // Runs from 0x01 to 0x1F and skips LF, which adds 30 bytes; some of them, such as ESC and CR,
    // are in the text above already.
    for (char c = 1; c < 0x20; ++c)
        if (c != '\n')
            bytes += c;
    return bytes + "\x7f\x81\x8d\x8f\x90\x9d";
}

// The value at a path of object keys and array indexes ("players/0/name").
QJsonValue valueAt(QJsonValue value, const QString& path)
{
    // Walks one step at a time: "players/0/name" takes the key "players", then element 0, then the
    // key "name". A step that reads as an integer is taken as an index, so a key made of digits
    // cannot be reached. A wrong path ends in an undefined value, which fails the caller's
    // comparison instead of crashing.
    for (const QString& step : path.split(u'/')) {
        bool isIndex = false;
        const int index = step.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(step);
    }
    return value;
}

}  // namespace

// Qt Test runs the private slots in the order declared and pairs a test with its table by name:
// X_data fills the rows, then X runs once for each row and takes the columns with QFETCH. Renaming
// one of a pair without the other leaves the test without its data. Column names and types must
// match between the two as well.
class CliUnitsTest : public QObject {
    Q_OBJECT
private slots:
    void addressRules_data();
    void addressRules();
    void splitReplyHasEveryPlayerInOrder();
    void sampleReplyInJson();
    void playerFieldsAsSent_data();
    void playerFieldsAsSent();
    void serverLinesShareTheirColumns();
    void textAndQuakeWorldReadings();
    void spectatorsAndTeamsInTheReports();
    void hostileServerText_data();
    void hostileServerText();
    void visibleControls_data();
    void visibleControls();
    void jsonEscapesStayExact_data();
    void jsonEscapesStayExact();
    void everyByteOfServerTextInJson();
    void commandLineAddressRules_data();
    void commandLineAddressRules();
    void serverAddresses_data();
    void serverAddresses();
    void addressColumnAtMost47();
    void truncatedReplyIsMarked();
    void sortedReport_data();
    void sortedReport();
    void selectedServers_data();
    void selectedServers();
};

// The expected columns tell apart where an address fails. An empty host with an error means that
// split refused the whole address; a host with port -1 and an error means that the split went well
// and the port did not resolve; an empty error means success.
void CliUnitsTest::addressRules_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");  // -1: not resolved
    QTest::addColumn<QString>("error");

    // Taken from refusalText, so the rows hold whatever the wording is; the other messages are
    // pinned word for word.
    const QString tooLong = refusalText(ServerAddress::Refusal::HostTooLong);
    // Without a port the default handed to split applies, so this row also pins kDefaultPort to
    // 27500.
    QTest::newRow("host only") << "localhost"
                               << "localhost" << 27500 << "";
    QTest::newRow("host and port") << "10.0.0.1:27501"
                                   << "10.0.0.1" << 27501 << "";
    // The port may be a service name; echo is port 7.
    QTest::newRow("service name") << "srv:echo"
                                  << "srv" << 7 << "";
    // 0x6B6C is 27500: 6*4096 + 11*256 + 6*16 + 12. The row below gives the same number with the
    // other prefix and small letters.
    QTest::newRow("hex after $") << "srv:$6B6C"
                                 << "srv" << 27500 << "";
    QTest::newRow("hex after 0x") << "srv:0x6b6c"
                                  << "srv" << 27500 << "";
    // Blanks before the number pass at this level. The command line is stricter and refuses "srv:
    // 80" before it gets here, as commandLineAddressRules shows.
    QTest::newRow("leading blanks") << "srv:  80"
                                    << "srv" << 80 << "";
    // The split is at the first colon, so the rest, "1:2", is the port text and is quoted whole in
    // the error.
    QTest::newRow("second colon in the port")
        << "srv:1:2"
        << "srv" << -1 << "'1:2' is not a valid integer value";
    QTest::newRow("letters") << "srv:abc"
                             << "srv" << -1 << "'abc' is not a valid integer value";
    QTest::newRow("empty port") << "srv:"
                                << "srv" << -1 << "'' is not a valid integer value";
    // One above the highest port. It still reads as an integer, so the error is about the range
    // and not about the text.
    QTest::newRow("above 65535") << "srv:65536"
                                 << "srv" << -1 << "Range check error";
    QTest::newRow("negative") << "srv:-1"
                              << "srv" << -1 << "Range check error";
    // Eight hex digits fill 32 bits exactly, which is -1 as a signed number: an integer, but
    // outside the port range.
    QTest::newRow("hex that wraps") << "srv:$FFFFFFFF"
                                    << "srv" << -1 << "Range check error";
    // This needs 37 bits, so it does not count as an integer at all and gets the other message.
    QTest::newRow("beyond 32 bits") << "srv:99999999999"
                                    << "srv" << -1 << "'99999999999' is not a valid integer value";
    // 80 characters is the longest host accepted. One more, in the next row, is refused by split
    // itself, so no host is expected there.
    QTest::newRow("host of 80") << QString(80, u'h') + u":1"_qs << QString(80, u'h') << 1 << u""_qs;
    QTest::newRow("host of 81") << QString(81, u'h') + u":1"_qs << u""_qs << -1 << tooLong;
    QTest::newRow("host of 81, no port") << QString(81, u'h') << "" << -1 << tooLong;
    QTest::newRow("254 without a colon") << QString(254, u'h') << "" << -1 << tooLong;
    // Without a colon the message changes between 254 and 255 characters: from the host being too
    // long to the range error.
    QTest::newRow("255 without a colon") << QString(255, u'h') << "" << -1 << "Range check error";
    // With a colon only the host part is counted, as in the window.
    QTest::newRow("256 with a colon")
        << u"h:"_qs + QString(254, u'1') << u"h"_qs << -1
        << u"'"_qs + QString(254, u'1') + u"' is not a valid integer value"_qs;
    // The counterpart of the 255 row: with a colon even a host of 300 is refused as too long, not
    // with the range error.
    QTest::newRow("host of 300 with a port")
        << QString(300, u'h') + u":1"_qs << u""_qs << -1 << tooLong;
    QTest::newRow("empty") << ""
                           << "" << -1 << "Empty address";
}

// Runs the two steps a typed address goes through: split into host and port text, then resolvePort
// on that text.
void CliUnitsTest::addressRules()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, error);
    // The default port is passed as text, since it stands in for the port text and is resolved the
    // same way.
    const ServerAddress::Split split = ServerAddress::split(address, QString::number(kDefaultPort));
    // A refused address has no parts, so the test must return before they are read. The check on
    // the host makes a row fail if it expected a split and got a refusal.
    if (!split.parts) {
        QCOMPARE(refusalText(split.refusal), error);
        QVERIFY(host.isEmpty());
        return;
    }
    QCOMPARE(split.parts->host, host);
    const ServerAddress::Port resolved = ServerAddress::resolvePort(split.parts->port);
    QCOMPARE(resolved.error, error);
    // The number is compared in the error rows too, so an error that still carried a port number
    // would fail.
    QCOMPARE(resolved.number ? int(*resolved.number) : -1, port);
}

// Checks that readReply joins the datagrams of one reply: text lost or repeated where they meet
// would upset the count, the order or one of the names.
void CliUnitsTest::splitReplyHasEveryPlayerInOrder()
{
    const std::vector<QByteArray> datagrams = splitReply32();
    // Guards the sample itself. In a single datagram the rest would pass without testing the
    // joining.
    QCOMPARE(datagrams.size(), std::size_t(2));
    const QJsonObject server = jsonFor(datagrams);
    QCOMPARE(server[u"player_count"_qs].toInt(), 32);
    QCOMPARE(server[u"maximum"_qs].toInt(), 32);
    QCOMPARE(server[u"full"_qs].toBool(), true);
    const QJsonArray players = server[u"players"_qs].toArray();
    QCOMPARE(players.size(), 32);
    // User ids run from 1 to 32 while the array starts at 0, hence id - 1.
    for (int id = 1; id <= 32; ++id) {
        const QJsonObject player = players.at(id - 1).toObject();
        QCOMPARE(player[u"user_id"_qs].toInt(), id);
        QCOMPARE(player[u"name"_qs].toString(), player32Name(id));
        QCOMPARE(player[u"skin"_qs].toString(), QStringLiteral("base"));
        // Only the kind is checked: a colour that could not be read would be null here, not a
        // number.
        QVERIFY(player[u"top_colour"_qs].isDouble());
        QVERIFY(player[u"bottom_colour"_qs].isDouble());
    }
    // The second option, true, adds the players' lines. SkipEmptyParts drops the empty piece after
    // the last line end, so the 33 lines are one for the server and 32 for its players.
    const QStringList lines =
        QString::fromUtf8(writeText({answered(datagrams)}, {TextReading::CodePage, true, false}))
            .split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 33);
    QCOMPARE(lines[0], QStringLiteral("srv  32/32  start       7.0 ms  Brannix local test server"));
    for (int id = 1; id <= 32; ++id)
        QVERIFY2(lines[id].contains(player32Name(id)), qPrintable(lines[id]));
}

// One table: every column starts where the one above it starts, whatever
// the widths of the addresses, counts, maps and pings; the columns after
// the address have a width of their own, so that lines written as their
// servers answer line up.
void CliUnitsTest::serverLinesShareTheirColumns()
{
    ServerResult first = answered({kSampleReply});
    first.address = QStringLiteral("a.example:27500");
    // Pings are shown with one decimal: 12.34 becomes 12.3, and 0.04 below becomes 0.0.
    first.pingMs = 12.34;
    ServerResult second = answered(splitReply32());
    second.pingMs = 0.04;
    // Has no reply at all; its line must do with the address and the status.
    ServerResult silent;
    silent.address = QStringLiteral("quiet.example.org:27501");
    silent.status = ServerResult::Status::Timeout;
    const QStringList lines =
        QString::fromUtf8(writeText({first, second, silent}, {})).split(u'\n', Qt::SkipEmptyParts);
    // The address column is as wide as the longest address, the 23 characters of the server that
    // timed out. "a.example:27500" has 15, so it gets 8 spaces of padding and 2 between the
    // columns. Counts are aligned to the right in five characters, which puts one more space
    // before "2/16".
    QCOMPARE(
        lines,
        QStringList({
            u"a.example:27500           2/16  e1m1       12.3 ms  My Srv"_qs,
            u"srv                      32/32  start       0.0 ms  Brannix local test server"_qs,
            u"quiet.example.org:27501  timeout"_qs,
        }));
}

void CliUnitsTest::sampleReplyInJson()
{
    const QJsonObject server = jsonFor({kSampleReply});
    QCOMPARE(server[u"status"_qs].toString(), QStringLiteral("ok"));
    QCOMPARE(server[u"name"_qs].toString(), QStringLiteral("My Srv"));
    QCOMPARE(server[u"map"_qs].toString(), QStringLiteral("e1m1"));
    // The limits are strings, as the settings hold them, while the ping and the player's fields
    // are numbers.
    QCOMPARE(server[u"time_limit"_qs].toString(), QStringLiteral("20"));
    QCOMPARE(server[u"frag_limit"_qs].toString(), QStringLiteral("30"));
    QCOMPARE(server[u"ping_ms"_qs].toDouble(), 7.0);
    QCOMPARE(server[u"empty"_qs].toBool(), false);
    const QJsonObject big = server[u"players"_qs].toArray().at(1).toObject();
    // Compares the whole object, so an added key fails as well as a missing one. The empty skin is
    // "" because the server sent it empty; null is for a field that was not sent.
    QCOMPARE(big, (QJsonObject{{u"user_id"_qs, 7},
                               {u"frags"_qs, 0},
                               {u"time"_qs, 2},
                               {u"ping"_qs, 999},
                               {u"name"_qs, u"Big Guy"_qs},
                               {u"skin"_qs, u""_qs},
                               {u"top_colour"_qs, 13},
                               {u"bottom_colour"_qs, 4}}));
    // An array of pairs and not one object, since QJsonObject sorts its keys and would lose the
    // order of the settings. The order expected here is not alphabetical.
    QJsonArray settings;
    for (const auto& [key, value] :
         std::initializer_list<std::pair<QString, QString>>{{u"hostname"_qs, u"My Srv"_qs},
                                                            {u"maxclients"_qs, u"16"_qs},
                                                            {u"map"_qs, u"e1m1"_qs},
                                                            {u"timelimit"_qs, u"20"_qs},
                                                            {u"fraglimit"_qs, u"30"_qs}})
        settings.append(QJsonObject{{u"key"_qs, key}, {u"value"_qs, value}});
    QCOMPARE(server[u"settings"_qs].toArray(), settings);

    // A reply with one setting and no player lines. What the server did not name, here the map and
    // the hostname, must be null and not an empty string.
    const QJsonObject empty = jsonFor({kHeader + "\\maxclients\\8\n"});
    QCOMPARE(empty[u"empty"_qs].toBool(), true);
    QCOMPARE(empty[u"players"_qs].toArray().size(), 0);
    QVERIFY(empty[u"map"_qs].isNull());
    QVERIFY(empty[u"name"_qs].isNull());
}

// Rows give the whole player object expected, since the test compares it in full. A field that was
// sent but is not a number needs two entries, the null and its "_raw" text; a field that was not
// sent needs just the null.
void CliUnitsTest::playerFieldsAsSent_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QJsonObject>("player");
    QTest::addColumn<QString>("lineEnd");  // how the text report ends the player's line

    const auto player = [](QJsonObject numbers) {
        QJsonObject object{{u"user_id"_qs, 1},    {u"frags"_qs, 2},         {u"time"_qs, 3},
                           {u"ping"_qs, 4},       {u"name"_qs, u"n"_qs},    {u"skin"_qs, u"s"_qs},
                           {u"top_colour"_qs, 4}, {u"bottom_colour"_qs, 13}};
        // Assigning through the key replaces a field that is there and adds one that is not, which
        // is how the "_raw" entries get in.
        for (auto it = numbers.begin(); it != numbers.end(); ++it)
            object[it.key()] = it.value();
        return object;
    };
    // A null stays in the object as a value, so the rows that use it demand that the key is
    // present.
    const QJsonValue null(QJsonValue::Null);
    // In the text the top colour is padded after it and the bottom colour before it, to two
    // characters with a space between: 4 and 13 give "4", two spaces, "13".
    QTest::newRow("plain") << QByteArray(R"(1 2 3 4 "n" "s" 4 13)") << player({}) << u"4  13"_qs;
    QTest::newRow("negative") << QByteArray(R"(-1 -2 -3 -4 "n" "s" -4 -13)")
                              << player({{u"user_id"_qs, -1},
                                         {u"frags"_qs, -2},
                                         {u"time"_qs, -3},
                                         {u"ping"_qs, -4},
                                         {u"top_colour"_qs, -4},
                                         {u"bottom_colour"_qs, -13}})
                              << u"-4 -13"_qs;
    // The least and the greatest 32-bit integers must pass as numbers. The least one is written as
    // -2147483647 - 1 because 2147483648 does not fit an int, even before the minus sign is
    // applied.
    QTest::newRow("32-bit edges") << QByteArray(
        R"(2147483647 -2147483648 3 4 "n" "s" -2147483648 2147483647)")
                                  << player({{u"user_id"_qs, 2147483647},
                                             {u"frags"_qs, -2147483647 - 1},
                                             {u"top_colour"_qs, -2147483647 - 1},
                                             {u"bottom_colour"_qs, 2147483647}})
                                  << u"-2147483648 2147483647"_qs;
    // 4294967296 cut to 32 bits would be 0, a believable colour. It must come out as null with its
    // text beside it.
    QTest::newRow("2 to the 32") << QByteArray(R"(1 2 3 4 "n" "s" -2147483648 4294967296)")
                                 << player({{u"top_colour"_qs, -2147483647 - 1},
                                            {u"bottom_colour"_qs, null},
                                            {u"bottom_colour_raw"_qs, u"4294967296"_qs}})
                                 << u"-2147483648 4294967296"_qs;
    // In one byte 255 and -1 are the same, so this row fails if a colour is narrowed to a byte on
    // the way.
    QTest::newRow("255 and -1") << QByteArray(R"(1 2 3 4 "n" "s" 255 -1)")
                                << player({{u"top_colour"_qs, 255}, {u"bottom_colour"_qs, -1}})
                                << u"255 -1"_qs;
    // Only plain decimal integers count here. 1e3 and 0x5 have a value in other notations, and a
    // port may be written with $, but in a player's line they stay text.
    QTest::newRow("not numbers") << QByteArray(R"(x 1e3 99999999999 0x5 "n" "s" red $d)")
                                 << player({{u"user_id"_qs, null},
                                            {u"user_id_raw"_qs, u"x"_qs},
                                            {u"frags"_qs, null},
                                            {u"frags_raw"_qs, u"1e3"_qs},
                                            {u"time"_qs, null},
                                            {u"time_raw"_qs, u"99999999999"_qs},
                                            {u"ping"_qs, null},
                                            {u"ping_raw"_qs, u"0x5"_qs},
                                            {u"top_colour"_qs, null},
                                            {u"top_colour_raw"_qs, u"red"_qs},
                                            {u"bottom_colour"_qs, null},
                                            {u"bottom_colour_raw"_qs, u"$d"_qs}})
                                 << u"red $d"_qs;
    // The bottom colour was never sent, so there is no text to keep: null without a "_raw" entry.
    QTest::newRow("one colour only")
        << QByteArray(R"(1 2 3 4 "n" "s" 4)") << player({{u"bottom_colour"_qs, null}}) << u"4"_qs;
    // A run of spaces separates fields like a single one, and in a report without spectators what
    // follows the colours adds nothing.
    QTest::newRow("extra spaces and fields")
        << QByteArray(R"( 1  2 3   4 "n"  "s"  4   13  "red" x)") << player({}) << u"4  13"_qs;
    // An empty lineEnd fits any line, so this row rests on the JSON alone.
    QTest::newRow("the line ends early") << QByteArray("1 2")
                                         << player({{u"time"_qs, null},
                                                    {u"ping"_qs, null},
                                                    {u"name"_qs, null},
                                                    {u"skin"_qs, null},
                                                    {u"top_colour"_qs, null},
                                                    {u"bottom_colour"_qs, null}})
                                         << u""_qs;
}

// A number in the JSON is one the server sent; any other text stays beside
// its null as the server sent it, and the text report shows the fields as
// sent.
void CliUnitsTest::playerFieldsAsSent()
{
    QFETCH(QByteArray, line);
    QFETCH(QJsonObject, player);
    QFETCH(QString, lineEnd);
    // Puts the tested line into a complete reply, as its only player.
    const ServerResult result = answered({kHeader + "\\maxclients\\8\n" + line + "\n"});
    const QByteArray json = writeJson({result}, TextReading::CodePage);
    // Comparing the full object also proves that no "_raw" entry appears beside a field that was
    // read as a number.
    QCOMPARE(valueAt(jsonOf(json).at(0), u"players/0"_qs).toObject(), player);
    // Each text beside the null it stands for.
    for (const QString& key : player.keys())
        if (key.endsWith(u"_raw"_qs))
            QVERIFY2(json.contains("\"" + key.chopped(4).toUtf8() + "\": null,\n                \""
                                   + key.toUtf8() + "\": "),
                     json.constData());
    // The player's line is the second one, after the server's. value() gives an empty string if it
    // is missing, so the check below fails instead of reading past the end.
    QString text = QString::fromUtf8(writeText({result}, {TextReading::CodePage, true, false}))
                       .split(u'\n')
                       .value(1);
    // Any padding after the last field goes first; otherwise the row with one colour could not end
    // in "4".
    while (text.endsWith(u' '))
        text.chop(1);
    QVERIFY2(text.endsWith(lineEnd), qPrintable(text));
}

// Asked for spectators: the team and the spectator's mark in each player's
// line and object, the name without the mark, the count without the
// spectators; the plain report of the same reply stays as it was.
void CliUnitsTest::spectatorsAndTeamsInTheReports()
{
    const QByteArray reply = kHeader + "\\hostname\\h\\map\\dm2\\maxclients\\2\n"
                             + R"(1 11 2 25 "Ranger" "base" 4 4 "red")" + "\n"
                             + R"(3 -9999 0 -56 "\s\watcher" "base" 1 2 "")" + "\n"
                             + R"(2 0 0 999 "Sarge Lee" "base" 13 13)" + "\n";
    // Spectators::Asked has to go to both the reader and the writers: the reader takes the line
    // apart, the writers show the mark and the team.
    const ServerResult result = answered({reply}, Spectators::Asked);
    // Three lines under a count of 2/2: the spectator is listed but not counted. The lines keep
    // the order of the reply, not that of the user ids, and the last one ends at its colours,
    // having no team.
    QCOMPARE(QString::fromUtf8(
                 writeText({result}, {TextReading::CodePage, true, false, Spectators::Asked})),
             u"srv    2/2  dm2         7.0 ms  h\n"
             "       1    11    2   25  Ranger            base      4   4  red\n"
             "       3 -9999    0  -56  watcher           base      1   2        spectator\n"
             "       2     0    0  999  Sarge Lee         base      13 13\n"_qs);

    const QJsonObject server =
        jsonOf(writeJson({result}, TextReading::CodePage, Spectators::Asked)).at(0).toObject();
    QCOMPARE(server[u"player_count"_qs], QJsonValue(2));
    QCOMPARE(server[u"spectators"_qs], QJsonValue(1));
    // Full because two players fill the two places; the spectator takes none.
    QCOMPARE(server[u"full"_qs], QJsonValue(true));
    const QJsonArray players = server[u"players"_qs].toArray();
    QCOMPARE(players.size(), 3);
    const QJsonObject spectator = players.at(1).toObject();
    QCOMPARE(spectator[u"name"_qs], QJsonValue(u"watcher"_qs));
    // The spectator's frags and ping keep the sign and value the server sent.
    QCOMPARE(spectator[u"frags"_qs], QJsonValue(-9999));
    QCOMPARE(spectator[u"ping"_qs], QJsonValue(-56));
    // A team sent empty is "", while the last player, whose line has no team field, gets null.
    QCOMPARE(spectator[u"team"_qs], QJsonValue(u""_qs));
    QCOMPARE(spectator[u"spectator"_qs], QJsonValue(true));
    QCOMPARE(players.at(0).toObject()[u"team"_qs], QJsonValue(u"red"_qs));
    QCOMPARE(players.at(0).toObject()[u"spectator"_qs], QJsonValue(false));
    QCOMPARE(players.at(2).toObject()[u"team"_qs], QJsonValue(QJsonValue::Null));

    // The same datagrams read without asking. The count leaves the spectator out here too, but the
    // name keeps its mark as sent and none of the spectator or team keys may appear.
    const QJsonObject plain = jsonFor({reply});
    QCOMPARE(plain[u"player_count"_qs], QJsonValue(2));
    QVERIFY(!plain.contains(u"spectators"_qs));
    const QJsonObject asSent = plain[u"players"_qs].toArray().at(1).toObject();
    QCOMPARE(asSent[u"name"_qs], QJsonValue(u"\\s\\watcher"_qs));
    QVERIFY(!asSent.contains(u"team"_qs));
    QVERIFY(!asSent.contains(u"spectator"_qs));
}

void CliUnitsTest::textAndQuakeWorldReadings()
{
    // "Ace" in the game's second colour, its brackets and a digit.
    const QByteArray name("\x10\xC1\xE3\xE5\x11\x12");
    // The same bytes serve as hostname and player name, so both kinds of field are seen to follow
    // the reading.
    const QByteArray reply = kHeader + "\\hostname\\" + name + "\\maxclients\\4\n1 0 0 9 \"" + name
                             + "\" \"base\" 0 0\n";
    // In this reading the high bit is the second colour and is dropped: 0xC1 becomes 0x41, "A".
    // The bytes 0x10 and 0x11 are the brackets and 0x12 is the digit 0.
    const QJsonObject qw = jsonFor({reply}, TextReading::QuakeWorld);
    QCOMPARE(qw[u"name"_qs].toString(), QStringLiteral("[Ace]0"));
    QCOMPARE(qw[u"players"_qs].toArray().at(0).toObject()[u"name"_qs].toString(),
             QStringLiteral("[Ace]0"));
    // The code page keeps the bytes apart instead: 0xC1 is a letter with an accent, and the low
    // bytes stay control characters, which the JSON must carry unchanged.
    const QJsonObject codePage = jsonFor({reply});
    QCOMPARE(codePage[u"name"_qs].toString(), QStringLiteral("\x10\u00c1\u00e3\u00e5\x11\x12"));
}

// Plants the hostile bytes in one field per row and leaves the rest of the reply well formed, so a
// failing row names the field that let them through.
void CliUnitsTest::hostileServerText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("path");  // where the JSON holds the field
    const QByteArray evil = hostileBytes();
    const QByteArray player = "1 0 0 9 \"a\" \"b\" 0 0\n";
    QTest::newRow("hostname") << kHeader + "\\hostname\\" + evil + "\\maxclients\\8\n" + player
                              << "name";
    QTest::newRow("map") << kHeader + "\\maxclients\\8\\map\\" + evil + "\n" + player << "map";
    // The hostile pair comes first, so it is setting 0. In the next row maxclients comes before
    // it, which makes it setting 1.
    QTest::newRow("setting key") << kHeader + "\\" + evil + "\\1\\maxclients\\8\n" + player
                                 << "settings/0/key";
    QTest::newRow("setting value")
        << kHeader + "\\maxclients\\8\\motd\\" + evil + "\n" + player << "settings/1/value";
    QTest::newRow("player name") << kHeader + "\\maxclients\\8\n1 0 0 9 \"" + evil
                                        + "\" \"b\" 0 0\n"
                                 << "players/0/name";
    QTest::newRow("skin") << kHeader + "\\maxclients\\8\n1 0 0 9 \"a\" \"" + evil + "\" 0 0\n"
                          << "players/0/skin";
}

// Through the text report in both readings and through JSON: no control
// byte comes out, the text report shows them, the JSON gives them back.
void CliUnitsTest::hostileServerText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, path);
    const ServerResult result = answered({reply});
    for (const TextReading reading : {TextReading::CodePage, TextReading::QuakeWorld}) {
        // Both options are on, so that players and settings are written too and the planted field
        // is in the text whichever row is run.
        const QByteArray text = writeText({result}, {reading, true, true});
        // The report's own line ends have to pass this check, so LF does not count as a control
        // here; the planted bytes leave it out.
        QVERIFY2(!TerminalText::holdsControls(text), text.constData());
        const QByteArray json = writeJson({result}, reading);
        QVERIFY2(!TerminalText::holdsControls(json), json.constData());
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Computed with the same reading as the report, so the JSON must give back the exact
        // characters, controls included, and not their visible form.
        const QString expected = readServerText(hostileBytes().toStdString(), reading);
        QCOMPARE(valueAt(document.array().at(0), path).toString(), expected);
        // The field must be there whole in its visible form, so a column that cut it short would
        // fail. In the QuakeWorld reading the text is held to the control check alone.
        if (reading == TextReading::CodePage)
            QVERIFY2(text.contains(TerminalText::visible(expected).toUtf8()), text.constData());
    }
}

// The rule behind the rows: a C0 control is a caret and the character 0x40 above it, so ESC, 0x1B,
// is ^[ and BEL, 0x07, is ^G.
void CliUnitsTest::visibleControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text stays")
        << u"caf\u00e9 [Qw] \u2022 ~"_qs << u"caf\u00e9 [Qw] \u2022 ~"_qs;
    QTest::newRow("title sequence") << u"\x1b]0;t\x07"_qs << u"^[]0;t^G"_qs;
    // LF is made visible as well, so visible() is meant for one field at a time: on a whole report
    // it would turn the line ends into ^J. The literal carries its length, so the NUL at its start
    // does not end it.
    QTest::newRow("NUL, CR, LF, BS, US") << QString(u"\0\r\n\b\x1f"_qs) << u"^@^M^J^H^_"_qs;
    // DEL is the exception to adding 0x40: its caret form flips that bit instead, and 0x7F becomes
    // 0x3F, the question mark.
    QTest::newRow("DEL") << u"a\x7f"_qs << u"a^?"_qs;
    // C1 controls take "M-" before the form of the byte 0x80 below: 0x9B gives 0x1B, hence M-^[.
    QTest::newRow("C1, first to last")
        << u"\u0080\u0081\u008d\u009b\u009d\u009f"_qs << u"M-^@M-^AM-^MM-^[M-^]M-^_"_qs;
    // U+00A0 is the first character past C1 and must stay as it is, which pins the upper end of
    // the range.
    QTest::newRow("after the C1 range") << u"\u00a0\u00ff"_qs << u"\u00a0\u00ff"_qs;
}

void CliUnitsTest::visibleControls()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(TerminalText::visible(text), shown);
}

void CliUnitsTest::jsonEscapesStayExact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");  // the string as the report writes it
    // JSON has short escapes for these five, but the report writes the long form for them as for
    // the other controls.
    QTest::newRow("short C0 escapes")
        << u"a\n\t\r\b\f"_qs << QByteArray(R"("a\u000a\u0009\u000d\u0008\u000c")");
    QTest::newRow("other C0") << u"\x1b\x01"_qs << QByteArray(R"("\u001b\u0001")");
    QTest::newRow("DEL and C1") << u"\x7f\u0081\u009d"_qs << QByteArray(R"("\u007f\u0081\u009d")");
    // A backslash before n is text, not an escape to rewrite.
    QTest::newRow("backslash then n") << u"\\n\\\"t"_qs << QByteArray(R"("\\n\\\"t")");
    // From U+00A0 up characters are written as themselves in UTF-8, where U+00A0 is the bytes C2
    // A0.
    QTest::newRow("characters beyond")
        << u"\u00a0\u00e9\u2022"_qs
        << QByteArray("\"\u00a0\u00e9\u2022\"").replace("\u00a0", "\xc2\xa0");
}

// Controls in the JSON are escapes; parsing gives the same characters back.
void CliUnitsTest::jsonEscapesStayExact()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    // The address carries the text because it is already a QString and no server text reading
    // comes between it and the report.
    ServerResult result;
    result.address = text;
    const QByteArray json = writeJson({result}, TextReading::CodePage);
    // Looks at the written bytes before parsing, since a parser turns the short and the long
    // escape into the same character. The comma after the closing quote shows that the string ends
    // where it should.
    QVERIFY2(json.contains("\"address\": " + written + ","), json.constData());
    QCOMPARE(jsonOf(json).at(0).toObject()[u"address"_qs].toString(), text);
}

// All 256 bytes in server text, in both readings: the JSON holds no raw
// control and parses back to the characters the reading makes of them.
void CliUnitsTest::everyByteOfServerTextInJson()
{
    std::string bytes;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        bytes += char(byte);
    // The bytes are put into a reply that was already read. Sent through readReply, NUL, LF,
    // quotes and backslashes among them would end a field or a line.
    ServerResult result = answered({kSampleReply});
    result.reply->name = bytes;
    result.reply->settings = {{bytes, bytes}};
    for (const TextReading reading : {TextReading::CodePage, TextReading::QuakeWorld}) {
        const QByteArray json = writeJson({result}, reading);
        QVERIFY2(!TerminalText::holdsControls(json), json.constData());
        const QJsonObject server = jsonOf(json).at(0).toObject();
        // NUL is among the bytes, so the comparison also shows that nothing on the way treats the
        // text as ending at a zero.
        const QString expected = readServerText(bytes, reading);
        QCOMPARE(server[u"name"_qs].toString(), expected);
        QCOMPARE(valueAt(server, u"settings/0/key"_qs).toString(), expected);
        QCOMPARE(valueAt(server, u"settings/0/value"_qs).toString(), expected);
    }
}

// These rules come before those of addressRules and only refuse. An address with an empty refusal
// here may still fail later, in the split or in the port.
void CliUnitsTest::commandLineAddressRules_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("refusal");  // empty: left to the window's rules
    const QString ipv6 = u"IPv6 addresses are not supported"_qs;
    const QString space = u"a space inside the address"_qs;
    QTest::newRow("plain") << "srv:27500"
                           << "srv:27500"
                           << "";
    QTest::newRow("spaces and tabs around") << " \t srv:1 \t"
                                            << "srv:1"
                                            << "";
    QTest::newRow("space inside") << "127.0.0.1 junk:27500"
                                  << "127.0.0.1 junk:27500" << space;
    QTest::newRow("tab inside") << "srv\t:1"
                                << "srv\t:1" << space;
    // CR counts as a space too, as do the tabs above.
    QTest::newRow("CR inside") << "srv\r:1"
                               << "srv\r:1" << space;
    QTest::newRow("space in the port") << "srv: 80"
                                       << "srv: 80" << space;
    QTest::newRow("bracketed IPv6 and port") << "[::1]:27500"
                                             << "[::1]:27500" << ipv6;
    QTest::newRow("IPv6 loopback") << "::1"
                                   << "::1" << ipv6;
    // The double colon marks it as IPv6. Split at the first colon it would be the host "fe80" with
    // a meaningless port.
    QTest::newRow("IPv6 and a port") << "fe80::1:27500"
                                     << "fe80::1:27500" << ipv6;
    // Colons alone are not enough for the IPv6 message. This one passes on and fails later, where
    // '1:2' is not an integer.
    QTest::newRow("two colons, not IPv6") << "srv:1:2"
                                          << "srv:1:2"
                                          << "";
    // Nothing is left to refuse here; ServerAddress::split answers an empty address with its own
    // message.
    QTest::newRow("empty after trimming") << "  "
                                          << ""
                                          << "";
}

void CliUnitsTest::commandLineAddressRules()
{
    QFETCH(QString, given);
    QFETCH(QString, trimmed);
    QFETCH(QString, refusal);
    QCOMPARE(trimBlanks(given), trimmed);
    // The refusal is asked about the trimmed text, so blanks around an address do not count as
    // blanks inside it.
    QCOMPARE(AddressRules::refusal(trimmed).value_or(QString()), refusal);
}

// The rows sit at the edges of the refused ranges: a first number of 0, then 224 to 239 for
// multicast, and the broadcast address.
void CliUnitsTest::serverAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("server");
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("private") << "10.1.2.3" << true;
    QTest::newRow("last before multicast") << "223.255.255.255" << true;
    // Addresses above multicast pass, so the broadcast address in the last row must be refused by
    // itself.
    QTest::newRow("first after multicast") << "240.0.0.1" << true;
    QTest::newRow("0.0.0.0") << "0.0.0.0" << false;
    QTest::newRow("this network") << "0.1.2.3" << false;
    QTest::newRow("first multicast") << "224.0.0.0" << false;
    QTest::newRow("last multicast") << "239.255.255.255" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
}

void CliUnitsTest::serverAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, server);
    in_addr resolved{};
    QVERIFY(::inet_aton(address.toLatin1().constData(), &resolved));
    // Any port but 0 passes; the port has its own rule.
    QCOMPARE(isServerEndpoint(Endpoint{ntohl(resolved.s_addr), 1}), server);
}

// A long address is shown whole on its line; the others keep a column of
// at most 47 characters.
void CliUnitsTest::addressColumnAtMost47()
{
    ServerResult longOne;
    longOne.address = QString(60, u'a') + u":1"_qs;
    longOne.status = ServerResult::Status::Timeout;
    // Copied from the long one to take over the timeout status; just the address differs.
    ServerResult shortOne = longOne;
    shortOne.address = u"b:1"_qs;
    ServerResult fits = longOne;
    // Exactly at the limit: it fills the column and needs no padding.
    fits.address = QString(47, u'c');
    // The address of 62 characters runs past the column without widening it: "b:1" gets 44 spaces
    // to reach 47, then the two between columns.
    QCOMPARE(QString::fromUtf8(writeText({longOne, shortOne, fits}, {})),
             longOne.address + u"  timeout\n"_qs + u"b:1"_qs + QString(44, u' ') + u"  timeout\n"_qs
                 + fits.address + u"  timeout\n"_qs);
}

void CliUnitsTest::truncatedReplyIsMarked()
{
    ServerResult result = answered({kSampleReply});
    QCOMPARE(jsonOf(writeJson({result}, {})).at(0).toObject()[u"truncated"_qs], QJsonValue(false));
    QCOMPARE(QString::fromUtf8(writeText({result}, {})).count(u'\n'), 1);
    // The mark is set by hand, so no oversized reply is needed; the rest of the result is the one
    // just reported without it.
    result.truncated = true;
    QCOMPARE(jsonOf(writeJson({result}, {})).at(0).toObject()[u"truncated"_qs], QJsonValue(true));
    const QStringList lines = QString::fromUtf8(writeText({result}, {})).split(u'\n');
    // The note has a line of its own right under the server's, also when no player lines are asked
    // for.
    QCOMPARE(lines.value(1), u"    (reply cut off at 64 datagrams or 64 kB after the first)"_qs);
}

namespace {

// Five results, told apart by their address: three that answered (one of
// them empty), named and peopled to sort differently, a timeout and an
// unresolved name.
std::vector<ServerResult> mixedResults()
{
    // Makes a server that answered, by way of a real reply text. The players are P1, P2 and so on,
    // so P5 exists on the server with five players alone, which the name filter rows rely on.
    const auto server = [](const char* host, quint16 port, const QByteArray& name, int players,
                           double ping) {
        QByteArray reply = kHeader + "\\hostname\\" + name + "\n";
        for (int id = 1; id <= players; ++id)
            reply += QByteArray::number(id) + " 0 0 0 \"P" + QByteArray::number(id)
                     + "\" \"base\" 0 0\n";
        // answered() gives all its results the same address and ping, so both are replaced below,
        // and the host and port are set for sorting by address.
        ServerResult result = answered({reply});
        result.host = QString::fromLatin1(host);
        result.port = port;
        result.address = result.host + u':' + QString::number(port);
        result.pingMs = ping;
        return result;
    };
    ServerResult timedOut;
    timedOut.address = u"10.0.0.1:27500"_qs;
    timedOut.host = u"10.0.0.1"_qs;
    timedOut.port = 27500;
    timedOut.status = ServerResult::Status::Timeout;
    // Its host is left empty, unlike that of the timeout, which has a numeric address to sort by.
    ServerResult unresolved;
    unresolved.address = u"nowhere.invalid"_qs;
    unresolved.port = 27500;
    unresolved.status = ServerResult::Status::Error;
    // The two without an answer stand between the others, and none of the sort orders equals this
    // one, so a sort that did nothing would fail.
    return {server("127.0.0.2", 27500, "beta", 2, 30), timedOut,
            server("127.0.0.1", 27501, "Alpha", 5, 40), unresolved,
            server("127.0.0.1", 27500, "gamma", 0, 10)};
}

// The addresses in mixedResults all differ, so a list of them shows both which results are left
// and their order.
QStringList addressesOf(const std::vector<ServerResult>& results)
{
    QStringList addresses;
    for (const ServerResult& result : results)
        addresses << result.address;
    return addresses;
}

}  // namespace

void CliUnitsTest::sortedReport_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("order");
    const QString timedOut = u"10.0.0.1:27500"_qs, unresolved = u"nowhere.invalid"_qs;
    // Equals keep the order given; servers that did not answer come last.
    QTest::newRow("players, the most first")
        << "players"
        << QStringList{u"127.0.0.1:27501"_qs, u"127.0.0.2:27500"_qs, u"127.0.0.1:27500"_qs,
                       timedOut, unresolved};
    // The pings are 10, 30 and 40 ms.
    QTest::newRow("ping, the shortest first")
        << "ping"
        << QStringList{u"127.0.0.1:27500"_qs, u"127.0.0.2:27500"_qs, u"127.0.0.1:27501"_qs,
                       timedOut, unresolved};
    QTest::newRow("name, in any case") << "name"
                                       << QStringList{u"127.0.0.1:27501"_qs, u"127.0.0.2:27500"_qs,
                                                      u"127.0.0.1:27500"_qs, timedOut, unresolved};
    // By number, not by text ("10." before "127."), then port; names last.
    QTest::newRow("address") << "address"
                             << QStringList{timedOut, u"127.0.0.1:27500"_qs, u"127.0.0.1:27501"_qs,
                                            u"127.0.0.2:27500"_qs, unresolved};
}

void CliUnitsTest::sortedReport()
{
    QFETCH(QString, key);
    QFETCH(QStringList, order);
    const std::optional<Selection::SortKey> sortKey = sortKeyNamed(key);
    // Must come before the key is used: a name that sortKeyNamed does not know gives no value to
    // read.
    QVERIFY(sortKey);
    std::vector<ServerResult> results = mixedResults();
    // Sorts in place. The reading is needed because names are held as the server's bytes and
    // become text to compare only through it.
    sortResults(results, *sortKey, TextReading::CodePage);
    QCOMPARE(addressesOf(results), order);
}

void CliUnitsTest::selectedServers_data()
{
    QTest::addColumn<bool>("notEmpty");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QStringList>("kept");
    // In the order of mixedResults, since a filter drops results but does not sort them.
    const QStringList peopled{u"127.0.0.2:27500"_qs, u"127.0.0.1:27501"_qs};
    // Without a filter the servers that did not answer stay in as well.
    QTest::newRow("no filter: every one") << false << QString() << addressesOf(mixedResults());
    QTest::newRow("not empty: those that answered with players") << true << QString() << peopled;
    // A search for a player also drops servers without an answer, as they have no players to
    // match.
    QTest::newRow("a player's name, in any case")
        << false << u"p5"_qs << QStringList{u"127.0.0.1:27501"_qs};
    QTest::newRow("a part of names") << false << u"p"_qs << peopled;
    QTest::newRow("a name nobody has") << false << u"P6"_qs << QStringList{};
}

void CliUnitsTest::selectedServers()
{
    QFETCH(bool, notEmpty);
    QFETCH(QString, find);
    QFETCH(QStringList, kept);
    Selection selection;
    selection.notEmpty = notEmpty;
    selection.find = find;
    std::vector<ServerResult> results = mixedResults();
    // isSelected tells what to keep, so the test is negated for erasing. std::erase_if leaves the
    // rest in their order, which the comparison depends on.
    std::erase_if(results, [&](const ServerResult& r) { return !isSelected(r, selection); });
    QCOMPARE(addressesOf(results), kept);
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(CliUnitsTest)
#include "tst_cli_units.moc"
