// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/QueryTestSupport.h"
#include "query/ReplyScanner.h"
#include "query/StatusExchange.h"

#include <QTest>

#include <map>
#include <random>
#include <set>

using namespace querytest;

namespace {

// Everything one scan is expected to leave in the view and the counters.
struct Scanned {
    RecordingView::CellMap settings;
    RecordingView::CellMap players;
    // The defaults describe a scan that writes nothing: both grids have 2 rows, no label is
    // touched and no maximum is known. A row of the table can therefore use Scanned{} as it is or
    // set just what differs.
    int settingsRows = 2;
    int playerRows = 2;
    std::map<ReplyLabel, std::string> captions;  // exactly the captions set
    // A label that is not in this set must be reported as not shown; having a caption is not
    // enough, as ServerName demonstrates in the sample.
    std::set<ReplyLabel> shown;
    int playerCount = 0;
    std::optional<int> maxClients;
    std::string maxClientsText;
};

// Totals is in the list although no expected result gives it a caption: the check is that a scan
// leaves that label alone.
constexpr ReplyLabel kLabels[] = {ReplyLabel::ServerName, ReplyLabel::Map, ReplyLabel::Timelimit,
                                  ReplyLabel::Fraglimit, ReplyLabel::Totals};

Scanned sampleScanned()
{
    Scanned s;
    s.settings = settingsRows({{"hostname", "My Srv"},
                               {"maxclients", "16"},
                               {"map", "e1m1"},
                               {"timelimit", "20"},
                               {"fraglimit", "30"}});
    addPlayerRow(s.players, 1, kPlayerCells);
    addPlayerRow(s.players, 2, kBigGuyCells);
    // Row 0 lies above the data, so the five settings take rows 1 to 5 and the two players rows 1
    // and 2.
    s.settingsRows = 7;
    s.playerRows = 3;
    s.captions = {{ReplyLabel::ServerName, "My Srv"},
                  {ReplyLabel::Map, "e1m1"},
                  {ReplyLabel::Timelimit, "20"},
                  {ReplyLabel::Fraglimit, "30"}};
    s.shown = {ReplyLabel::Map, ReplyLabel::Timelimit, ReplyLabel::Fraglimit};
    s.playerCount = 2;
    s.maxClients = 16;
    s.maxClientsText = "16";
    return s;
}

// A reply with maxclients 8 and the given player lines.
QByteArray replyWithPlayers(const QByteArray& lines)
{
    // The newline ends the settings line, so the first player starts on a line of its own. The
    // given lines bring their own newlines, and one left out changes how many players are counted.
    return kHeader + "\\maxclients\\8\n" + lines;
}

// The counterpart of replyWithPlayers: the result expected when each given row is one counted
// player. Cases where cells and counts part ways start from this and then change single members.
Scanned scannedWithPlayers(std::initializer_list<PlayerCells> rows)
{
    Scanned s;
    s.settings = settingsRows({{"maxclients", "8"}});
    s.settingsRows = 3;
    int row = 1;
    for (const PlayerCells& cells : rows)
        addPlayerRow(s.players, row++, cells);
    s.playerCount = int(rows.size());
    // The row count includes row 0 but does not fall below 2: no player and one player both give 2
    // rows, three players give 4.
    s.playerRows = std::max(2, s.playerCount + 1);
    s.maxClients = 8;
    s.maxClientsText = "8";
    return s;
}

PlayerCells cellsWithName(const std::string& name, const std::string& skin)
{
    // The name and the skin are taken as given, so the caller chooses whether to pass them through
    // filled(). The two colours share the last of the seven cells.
    return {filled(" 3"), filled(" 12"), filled(" 45"),   filled(" 50"),
            name,         skin,          filled(" 4  13")};
}

// The cells expected for a line such as 1 0 0 50 "p" "base" 4 13, where only the id changes from
// player to player.
PlayerCells plainPlayerCells(int id)
{
    return {filled(" " + std::to_string(id)),
            filled(" 0"),
            filled(" 0"),
            filled(" 50"),
            filled(" \"p\""),
            filled("  \"base\""),
            filled(" 4  13")};
}

// Everything a scan left, as comparable text.
QStringList scanRecord(const QByteArray& datagram, ScanPace pace, bool continuation)
{
    ReplyScanner scanner(pace);
    ReplyCounters counters;
    // Starting from 3 makes a count that was kept, reset or added to come out differently in the
    // record.
    counters.PlayerCount = 3;
    RecordingView view;
    if (continuation)
        scanner.continueReply(bytes(datagram), counters, view);
    else
        scanner.scanReply(bytes(datagram), counters, view);

    // The separator keeps the two grids apart, so a cell written to the wrong grid cannot produce
    // the same list.
    QStringList record = dump(view.cells(ReplyGrid::Settings)) + QStringList{QStringLiteral("--")}
                         + dump(view.cells(ReplyGrid::Players));
    record << QString::number(view.rowCount(ReplyGrid::Settings))
           << QString::number(view.rowCount(ReplyGrid::Players));
    for (ReplyLabel label : kLabels)
        record << describe(view.labelText(label)) << QString::number(view.shown(label));
    // The Pending members do not show in the view and verifyScan does not look at them, so this
    // record is where a difference in them would be noticed.
    record << QString::number(counters.PlayerCount) << printable(counters.MaxClientsText)
           << QString::number(counters.MaxClients.value_or(-1))
           << QString::number(int(counters.PendingMap))
           << QString::number(int(counters.PendingHostname))
           << QString::number(int(counters.PendingMaxClients));
    return record;
}

// A reply with bytes that end fields, tokens and lines put in at random.
QByteArray mutated(const QByteArray& reply, std::mt19937& random)
{
    static const char kSpecial[] = {'\\', '\n', ' ', '"', '\0', '\xFF', 'm', '\t'};
    QByteArray out = reply;
    // Between 1 and 12 changes are made, and each works on the result of those before it.
    const int changes = int(random() % 12) + 1;
    for (int k = 0; k < changes; ++k) {
        // The position may equal the size, which lets an insertion append. The + 1 also keeps the
        // modulus above zero once removals have emptied the array.
        const int at = int(random() % std::uint32_t(out.size() + 1));
        const char c = kSpecial[random() % sizeof kSpecial];
        switch (random() % 3) {
        case 0: out.insert(at, c); break;
        case 1:
            // At the end of the array there is no byte to replace, so the change is skipped.
            if (at < out.size())
                out[at] = c;
            break;
        // Removes up to 7 bytes; QByteArray stops at its end when fewer are left.
        default: out.remove(at, int(random() % 8)); break;
        }
    }
    return out;
}

}  // namespace

// Scanned is used as the type of a data column, which needs it known to Qt's meta-type system. The
// macro specializes a Qt template and so has to stand outside the unnamed namespace, after the
// full definition.
Q_DECLARE_METATYPE(Scanned)

class ReplyScannerTest : public QObject {
    Q_OBJECT

private slots:
    void scansReply_data();
    // Two slots share one body so that each has its own table; QFETCH inside verifyScan reads the
    // row of whichever slot is running.
    void scansReply() { verifyScan(); }
    void staysWithinLimits_data();
    void staysWithinLimits() { verifyScan(); }
    void runsMatchByteByByte_data();
    void runsMatchByteByByte();

private:
    // Kept out of the private slots because Qt Test would otherwise run it as a test of its own,
    // without any data.
    void verifyScan();
};

// Scans the row's datagram once with a new scanner, new counters and a new view, then compares
// both grids, the labels and the counters with the expected result. Grids are compared as text
// dumps, so a failure prints the cells. The first mismatch ends the row.
void ReplyScannerTest::verifyScan()
{
    QFETCH(QByteArray, datagram);
    QFETCH(Scanned, expected);

    ReplyScanner scanner;
    ReplyCounters counters;
    RecordingView view;
    scanner.scanReply(bytes(datagram), counters, view);

    QCOMPARE(dump(view.cells(ReplyGrid::Settings)), dump(expected.settings));
    QCOMPARE(dump(view.cells(ReplyGrid::Players)), dump(expected.players));
    QCOMPARE(view.rowCount(ReplyGrid::Settings), expected.settingsRows);
    QCOMPARE(view.rowCount(ReplyGrid::Players), expected.playerRows);
    for (ReplyLabel label : kLabels) {
        // A label that is missing from the expected captions must never have been given one, which
        // is not the same as a caption set to an empty text.
        const auto it = expected.captions.find(label);
        const std::optional<std::string> caption =
            it == expected.captions.end() ? std::nullopt : std::optional(it->second);
        QCOMPARE(describe(view.labelText(label)), describe(caption));
        QCOMPARE(view.shown(label), expected.shown.count(label) == 1);
    }
    // QCOMPARE wants the same type on both sides, hence the conversion to int.
    QCOMPARE(int(counters.PlayerCount), expected.playerCount);
    QCOMPARE(counters.MaxClients, expected.maxClients);
    QCOMPARE(printable(counters.MaxClientsText), printable(expected.maxClientsText));
}

// Pairs of a datagram and what the scan must leave. Several rows pin down odd results in the
// cells, such as a name cut at a space; they are the expected behaviour here, so a change that
// tidies them up fails the test.
void ReplyScannerTest::scansReply_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Scanned>("expected");

    QTest::newRow("sample reply") << kSampleReply << sampleScanned();

    {
        // The keys and values are those of the sample, moved down one row, and row 1 gets an empty
        // value without a key. Captions, players and counters stay the same.
        Scanned s = sampleScanned();
        s.settings = settingsRows({{"hostname", "My Srv"},
                                   {"maxclients", "16"},
                                   {"map", "e1m1"},
                                   {"timelimit", "20"},
                                   {"fraglimit", "30"}},
                                  2);
        s.settings[{1, 1}] = "";
        QTest::newRow("print header: empty value in row 1, keys from row 2")
            << QByteArray("\xFF\xFF\xFF\xFF"
                          "print\n")
                   + kSampleSettings + kSamplePlayers
            << s;
    }

    // The space right after the opening quote already ends the name, whose cell holds just that
    // quote. The skin then runs on to the last quote of the line and collects A" "base" on its
    // way.
    QTest::newRow("name starting with a space ends there")
        << replyWithPlayers("3 12 45 50 \" A\" \"base\" 4 13\n")
        << scannedWithPlayers({cellsWithName(filled(" \""), filled(" A\" \"base\""))});
    // The quote directly after the opening one is not taken as the end, so the name goes on to the
    // next quote, the one that opens the skin. The skin cell is left with base and its closing
    // quote.
    QTest::newRow("empty name ends at the skin's opening quote")
        << replyWithPlayers("3 12 45 50 \"\" \"base\" 4 13\n")
        << scannedWithPlayers({cellsWithName(filled(" \"\" \""), filled(" base\""))});
    // The name is passed without filled(): with its leading space and two quotes it is 29
    // characters long, and the cell must hold exactly these.
    QTest::newRow("26-letter name is not filled, the skin holds none of it")
        << replyWithPlayers("3 12 45 50 \"abcdefghijklmnopqrstuvwxyz\" \"base\" 4 13\n")
        << scannedWithPlayers(
               {cellsWithName(" \"abcdefghijklmnopqrstuvwxyz\"", filled("  \"base\""))});
    QTest::newRow("8-bit name bytes pass unchanged")
        << replyWithPlayers("3 12 45 50 \"\x8d\xe4\xf5\xff\" \"base\" 4 13\n")
        << scannedWithPlayers(
               {cellsWithName(filled(" \"\x8d\xe4\xf5\xff\""), filled("  \"base\""))});

    {
        // The colours cell is laid out in six characters: a space, the first colour padded on its
        // right to two, a space, and the second padded on its left to two. So 4 and 4 give " 4
        // 4", and 13 and 4 give " 13  4".
        PlayerCells oneDigit = kPlayerCells;
        oneDigit[6] = filled(" 4   4");
        PlayerCells twoDigits = kPlayerCells;
        twoDigits[6] = filled(" 13 13");
        PlayerCells twoThenOne = kPlayerCells;
        twoThenOne[6] = filled(" 13  4");
        QTest::newRow("one- and two-digit colours")
            << replyWithPlayers("3 12 45 50 \"Player\" \"base\" 4 4\n"
                                "3 12 45 50 \"Player\" \"base\" 13 13\n"
                                "3 12 45 50 \"Player\" \"base\" 13 4\n")
            << scannedWithPlayers({oneDigit, twoDigits, twoThenOne});
    }

    {
        // A field is written when something ends it. The backslash after map ends the key, so its
        // cell exists, but nothing ends e1m1: the value cell is absent and the Map label gets
        // neither a caption nor a place among the shown ones.
        Scanned s;
        s.settings = settingsRows({{"hostname", "My Srv"}});
        s.settings[{0, 2}] = "map";
        s.settingsRows = 4;
        s.captions = {{ReplyLabel::ServerName, "My Srv"}};
        QTest::newRow("settings line without final newline leaves its last value")
            << kHeader + "\\hostname\\My Srv\\map\\e1m1" << s;
    }

    {
        // A key counts as known when it begins with the known word, so mapname sets the map and
        // maxclientsfoo the maximum. The grid still holds the full keys.
        Scanned s;
        s.settings = settingsRows({{"hostnamex", "Srv"},
                                   {"mapname", "dm3"},
                                   {"timelimitx", "10"},
                                   {"fraglimits", "5"},
                                   {"maxclientsfoo", "8"}});
        s.settingsRows = 7;
        s.captions = {{ReplyLabel::ServerName, "Srv"},
                      {ReplyLabel::Map, "dm3"},
                      {ReplyLabel::Timelimit, "10"},
                      {ReplyLabel::Fraglimit, "5"}};
        s.shown = {ReplyLabel::Map, ReplyLabel::Timelimit, ReplyLabel::Fraglimit};
        s.maxClients = 8;
        s.maxClientsText = "8";
        QTest::newRow("keys are prefixes")
            << kHeader
                   + "\\hostnamex\\Srv\\mapname\\dm3\\timelimitx\\10\\fraglimits\\5"
                     "\\maxclientsfoo\\8\n"
            << s;
    }

    {
        // Values are matched against the known words just as keys are. Here "mapping arena" begins
        // with map, so the field after it, the key deathmatch, becomes the map caption, while the
        // grid keeps its proper pairs.
        Scanned s;
        s.settings = settingsRows({{"hostname", "mapping arena"}, {"deathmatch", "1"}});
        s.settingsRows = 4;
        s.captions = {{ReplyLabel::ServerName, "mapping arena"}, {ReplyLabel::Map, "deathmatch"}};
        s.shown = {ReplyLabel::Map};
        QTest::newRow("value starting with map makes the next field the map")
            << kHeader + "\\hostname\\mapping arena\\deathmatch\\1\n"
            << s;
    }

    {
        // Fields are still being cut at backslashes while the first player line is read, so the
        // text before the one in the name lands in the key column of row 6 as well. The player
        // itself is cut as usual, with the backslash in its name.
        Scanned s = sampleScanned();
        s.settings[{0, 6}] = "3 12 45 50 \"a";
        s.settingsRows = 8;
        s.players.clear();
        addPlayerRow(s.players, 1, cellsWithName(filled(" \"a\\b\""), filled("  \"base\"")));
        s.playerRows = 2;
        s.playerCount = 1;
        QTest::newRow("backslash in the first player line ends a settings field")
            << kHeader + kSampleSettings + "3 12 45 50 \"a\\b\" \"base\" 4 13\n"
            << s;
    }

    QTest::newRow("header and a letter only writes nothing") << kHeader << Scanned{};

    {
        // Without the header the first field is an empty value in row 0, and
        // the next field keeps the space its buffer was filled with.
        Scanned s;
        s.settings[{1, 0}] = "";
        s.settings[{0, 1}] = " hostname";
        s.settings[{1, 1}] = "My Srv";
        s.settingsRows = 3;
        QTest::newRow("reply without the header") << QByteArray("\\hostname\\My Srv\n") << s;
    }

    {
        // Fifteen settings give 17 rows. maxfps and maxspectators share only their first letters
        // with maxclients, so 24 stays the maximum. The reply has no fraglimit key, so that label
        // is left without a caption and is not shown.
        Scanned s;
        s.settings = settingsRows({{"*gamedir", "ktx"},
                                   {"maxfps", "77"},
                                   {"maxclients", "24"},
                                   {"maxspectators", "8"},
                                   {"deathmatch", "3"},
                                   {"pm_ktjump", "1"},
                                   {"*version", "MVDSV 0.35"},
                                   {"*z_ext", "511"},
                                   {"hostname", "LoopbackTest"},
                                   {"*qvm", "so"},
                                   {"*progs", "so"},
                                   {"ktxver", "1.42"},
                                   {"timelimit", "30"},
                                   {"map", "start"},
                                   {"status", "Standby"}});
        s.settingsRows = 17;
        addPlayerRow(s.players, 1,
                     {filled(" 1"), filled(" 0"), filled(" 0"), filled(" 999"),
                      filled(" \"Player\""), filled("  \"base\""), filled(" 4  13")});
        addPlayerRow(s.players, 2,
                     {filled(" 2"), filled(" 0"), filled(" 0"), filled(" 999"),
                      filled(" \"Big Guy\""), filled("  \"base\""), filled(" 13  4")});
        s.playerRows = 3;
        s.captions = {{ReplyLabel::ServerName, "LoopbackTest"},
                      {ReplyLabel::Timelimit, "30"},
                      {ReplyLabel::Map, "start"}};
        s.shown = {ReplyLabel::Timelimit, ReplyLabel::Map};
        s.playerCount = 2;
        s.maxClients = 24;
        s.maxClientsText = "24";
        QTest::newRow("real reply of mvdsv 0.35") << kRealReply << s;
    }
}

// Inputs at and beyond the scanner's bounds: the number of newlines counted, the length of a
// field, the distance of a delimiter from the start of its line, and the size of the datagram. The
// rows also check that whatever follows an overlong part is read correctly again.
void ReplyScannerTest::staysWithinLimits_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Scanned>("expected");

    {
        // 255 newlines are counted: the settings line and 254 players. The
        // line before the 256th newline is cut but not counted; nothing
        // after it is read.
        Scanned s;
        s.settings = settingsRows({{"maxclients", "300"}});
        s.settingsRows = 3;
        // Cells are expected for 255 players, one more than the count. The grid has 255 rows,
        // numbered 0 to 254, so the last player's cells lie in row 255, beyond its end.
        for (int id = 1; id <= 255; ++id)
            addPlayerRow(s.players, id, plainPlayerCells(id));
        s.playerCount = 254;
        s.playerRows = 255;
        s.maxClients = 300;
        s.maxClientsText = "300";
        QTest::newRow("256 newlines") << kHeader + "\\maxclients\\300\n" + playerLines(1, 260) << s;
    }

    {
        Scanned s;
        // The cell and the server name caption both hold the shortened text. The other 1000 bytes
        // are passed over, and the map field behind them is still found.
        const std::string name(6000, 'A');
        s.settings = settingsRows({{"hostname", name}, {"map", "dm2"}});
        s.settingsRows = 4;
        addPlayerRow(s.players, 1, plainPlayerCells(1));
        s.playerCount = 1;
        s.captions = {{ReplyLabel::ServerName, name}, {ReplyLabel::Map, "dm2"}};
        s.shown = {ReplyLabel::Map};
        QTest::newRow("settings field over 6000 bytes keeps 6000")
            << kHeader + "\\hostname\\" + QByteArray(7000, 'A') + "\\map\\dm2\n" + playerLine(1)
            << s;
    }

    {
        // While the first player line is read as a settings field too, a
        // backslash far into it ends a field that keeps its first 6000 bytes.
        const QByteArray line = "1 0 0 50 \"p\" \"base\" 4 13" + QByteArray(7000, 'x');
        // The x bytes follow directly on the second colour but do not reach the player's row,
        // which is that of a plain line.
        Scanned s = scannedWithPlayers({plainPlayerCells(1), plainPlayerCells(2)});
        s.settings[{0, 2}] = line.left(6000).toStdString();
        s.settingsRows = 4;
        // The first cell of the next line runs through the highest index
        // written since the previous cell, here the end of the buffer.
        s.players[{0, 2}] = " 2 " + std::string(5998, 'x');
        QTest::newRow("first player line over 6000 bytes as a settings field")
            << replyWithPlayers(line + "\\y\n" + playerLine(2)) << s;
    }

    {
        // The name's closing quote lies beyond the 255th byte of its line:
        // the line keeps the cells before the name, and nothing of the name
        // shows anywhere. The next line is cut again as usual.
        Scanned s =
            scannedWithPlayers({plainPlayerCells(1), plainPlayerCells(2), plainPlayerCells(3)});
        // Columns 0 to 3 remain, and the line still counts as a player, so the count stays at 3
        // and the third line keeps its row.
        for (int col = 4; col < 7; ++col)
            s.players.erase({col, 2});
        s.players[{0, 3}] = filled(" 3");
        QTest::newRow("player token over 6000 bytes") << replyWithPlayers(
            playerLine(1) + playerLine(2, "\"" + QByteArray(7000, 'n') + "\"") + playerLine(3))
                                                      << s;
    }

    {
        // The token is far below 6000 bytes here, so it is the position that matters: the name
        // opens at offset 9, its 300 letters take offsets 10 to 309, and the closing quote at 310
        // is past the last usable offset of 255.
        Scanned s =
            scannedWithPlayers({plainPlayerCells(1), plainPlayerCells(2), plainPlayerCells(3)});
        for (int col = 4; col < 7; ++col)
            s.players.erase({col, 2});
        s.players[{0, 3}] = filled(" 3");
        QTest::newRow("token delimiter 310 bytes into its line") << replyWithPlayers(
            playerLine(1) + playerLine(2, "\"" + QByteArray(300, 'n') + "\"") + playerLine(3))
                                                                 << s;
    }

    {
        // Every space is a token of its own: the delimiters at offsets 1 to
        // 255 give 255 cells, the next one is too far into the line.
        Scanned s =
            scannedWithPlayers({plainPlayerCells(1), plainPlayerCells(2), plainPlayerCells(3)});
        for (int col = 0; col < 7; ++col)
            s.players.erase({col, 2});
        // The cells go far beyond the seven columns of a normal player, and the view records them
        // all, so the full run of 255 is compared.
        for (int col = 0; col < 255; ++col)
            s.players[{col, 2}] = filled("");
        // The second colour of the line before stays in the buffer behind
        // the newline and shows through a one-byte token.
        s.players[{0, 2}] = filled("  3");
        QTest::newRow("line of 300 spaces")
            << replyWithPlayers(playerLine(1) + QByteArray(300, ' ') + "\n" + playerLine(3)) << s;
    }

    {
        // The window reads at most 60000 bytes; a longer datagram is cut
        // there. The second player line's newline is its 60001st byte.
        const QByteArray start = kHeader + "\\maxclients\\8\\pad\\";
        const QByteArray players = playerLine(1) + playerLine(2);
        const qsizetype firstCut = qsizetype(kDatagramLimit) + 1;
        // The padding takes what is left of 60001 bytes after the start, the newline of the
        // settings line and both players, so that exactly the final newline falls outside the
        // limit.
        const QByteArray pad(firstCut - start.size() - 1 - players.size(), 'p');
        Scanned s = scannedWithPlayers({plainPlayerCells(1), plainPlayerCells(2)});
        s.settings[{0, 2}] = "pad";
        s.settings[{1, 2}] = std::string(6000, 'p');
        s.settingsRows = 4;
        // The second player's cells are written, but without its newline the line is not counted,
        // so the count and the row number stay at one player.
        s.playerCount = 1;
        s.playerRows = 2;
        QTest::newRow("datagram over 60000 bytes") << start + pad + "\n" + players << s;

        // One padding byte less moves the final newline to byte 60000, inside the limit, and the
        // second player counts. The pad cell does not change, as it was already cut to 6000 bytes.
        Scanned whole = s;
        whole.playerCount = 2;
        whole.playerRows = 3;
        QTest::newRow("datagram of exactly 60000 bytes")
            << start + pad.left(pad.size() - 1) + "\n" + players << whole;
    }
}

// Only datagrams are needed: the expected result of each is computed by the slower pace in the
// test itself.
void ReplyScannerTest::runsMatchByteByByte_data()
{
    QTest::addColumn<QByteArray>("datagram");

    const QByteArray replies[] = {kSampleReply, kRealReply,
                                  QByteArray("\xFF\xFF\xFF\xFF"
                                             "print\n")
                                      + kSampleSettings + kSamplePlayers};
    for (const QByteArray& reply : replies)
        for (int length = 0; length <= reply.size(); ++length)
            QTest::addRow("%s prefix %d", reply == kRealReply ? "real" : "sample", length)
                << reply.left(length);

    // The fixed seed gives the same 400 datagrams on every run, so a row name such as "mutation
    // 37" always leads back to the same bytes. The generator is passed by reference and moves on
    // from row to row.
    std::mt19937 random(20240518);
    for (int k = 0; k < 400; ++k)
        QTest::addRow("mutation %d", k) << mutated(replies[k % 3], random);
    // Here the runs are longer than the 6000 bytes a field keeps and reach past offset 255 of a
    // line, so copying at once has to stop at the same bounds as single steps do.
    QTest::newRow("long lines") << kHeader + "\\map\\" + QByteArray(7000, 'm') + "\n"
                                       + playerLine(1, "\"" + QByteArray(7000, 'n') + "\"")
                                       + QByteArray(300, ' ') + "\n" + playerLine(2);
}

// Copying runs of ordinary bytes at once gives what the steps one by one
// give, for a reply and for a continuation.
void ReplyScannerTest::runsMatchByteByByte()
{
    QFETCH(QByteArray, datagram);
    // scanRecord makes its own scanner, counters and view on each call, so the two paces start
    // from the same state and cannot influence each other.
    for (bool continuation : {false, true})
        QCOMPARE(scanRecord(datagram, ScanPace::Runs, continuation),
                 scanRecord(datagram, ScanPace::ByteByByte, continuation));
}

QTEST_APPLESS_MAIN(ReplyScannerTest)
#include "tst_replyscanner.moc"
