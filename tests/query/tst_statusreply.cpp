// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/QueryTestSupport.h"
#include "query/StatusReply.h"

#include <QTest>

using namespace querytest;

// Feeds series of datagrams to one StatusReply and checks what has built up in one RecordingView:
// grid cells, row counts, captions and title. The central question is whether a datagram continues
// the reply before it or begins a new one, which depends on what was received since the last
// startQuery(). A continuation adds its players below the rows shown and to the total, while a new
// reply writes from row 1 and counts afresh. Tests that run a second query call startQuery() and
// then resetForQuery() on the view before they send more. The datagrams are built by the helpers
// at the top or read from recorded fixtures.
Q_DECLARE_METATYPE(TitleMark)

namespace {

constexpr char kSplitSettings[] =
    "\\hostname\\Split\\maxclients\\32\\map\\dm4\\timelimit\\20\\fraglimit\\50\n";

// Player lines as a real server sends them for 32 players: user ids from 1,
// names numbered from 0.
QByteArray longNameLines(int firstId, int lastId)
{
    // Both ids are inclusive, unlike playerLines(), which takes a first id and a count. Id 23 gets
    // the name ending in 22.
    QByteArray lines;
    for (int id = firstId; id <= lastId; ++id)
        lines += QByteArray::number(id) + " 0 0 999 \"Player_with_a_long_name_"
                 + QByteArray::number(id - 1) + "\" \"base\" 8 10\n";
    return lines;
}

// The two datagrams of a 32-player reply: the settings and players 1 to 22,
// then players 23 to 32 straight after the header.
const QByteArray kSplitFirst = kHeader + kSplitSettings + longNameLines(1, 22);
// Its 10 players and the 22 of kSplitFirst exactly reach the maxclients of 32, so the title turns
// full only when both were counted together.
const QByteArray kSplitSecond = kHeader + longNameLines(23, 32);

QList<int> range(int first, int last)
{
    // Inclusive at both ends; empty when last is below first.
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids << id;
    return ids;
}

// The user id cells of the player grid, row 1 first, up to the last row
// written.
QList<int> userIdsByRow(const RecordingView& view)
{
    // Cell positions are column first, then row, and column 0 holds the user id. The padding below
    // relies on the cells of that column coming in rising row order.
    QList<int> ids;
    for (const auto& [pos, text] : view.cells(ReplyGrid::Players)) {
        if (pos.first != 0)
            continue;
        // Keeps the list index at row - 1: with ids only in rows 1 and 3, one -1 goes in between.
        // A cell whose text is not a number gives 0 instead, so the two cases stay apart.
        while (ids.size() < pos.second - 1)
            ids << -1;  // a row without a user id
        ids << QByteArray::fromStdString(text).trimmed().toInt();
    }
    return ids;
}

}  // namespace

class StatusReplyTest : public QObject {
    Q_OBJECT

private slots:
    void splitReplyShowsAllPlayers();
    void realSplitReply();
    void datagramSequences_data();
    void datagramSequences();
    void serverNameStaysWithoutHostname();
};

void StatusReplyTest::splitReplyShowsAllPlayers()
{
    StatusReply reply;
    RecordingView view;
    reply.startQuery();

    reply.receive(bytes(kSplitFirst), view);
    QCOMPARE(describe(view.labelText(ReplyLabel::Totals)), describe(" 22 / 32"));
    QCOMPARE(name(view.titleMark()), name(TitleMark::Plain));
    // A copy taken between the datagrams, so that the comparison after the second one shows that a
    // continuation leaves the settings grid alone.
    const auto settings = view.cells(ReplyGrid::Settings);
    const int settingsRows = view.rowCount(ReplyGrid::Settings);

    reply.receive(bytes(kSplitSecond), view);

    RecordingView::CellMap players;
    // Ids begin at 1 and follow the rows, so the id serves as the row number too. The last of the
    // seven cells holds both colours.
    for (int id = 1; id <= 32; ++id)
        addPlayerRow(players, id,
                     {filled(" " + std::to_string(id)), filled(" 0"), filled(" 0"), filled(" 999"),
                      " \"Player_with_a_long_name_" + std::to_string(id - 1) + "\"",
                      filled("  \"base\""), filled(" 8  10")});
    QCOMPARE(dump(view.cells(ReplyGrid::Players)), dump(players));
    QCOMPARE(view.rowCount(ReplyGrid::Players), 33);
    QCOMPARE(dump(view.cells(ReplyGrid::Settings)), dump(settings));
    QCOMPARE(view.rowCount(ReplyGrid::Settings), settingsRows);
    QCOMPARE(describe(view.labelText(ReplyLabel::ServerName)), describe("Split"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Map)), describe("dm4"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Timelimit)), describe("20"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Fraglimit)), describe("50"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Totals)), describe(" 32 / 32"));
    QCOMPARE(name(view.totalsColour()), name(TotalsColour::Red));
    QCOMPARE(name(view.titleMark()), name(TitleMark::Full));
}

// A real server's answer for 32 players: 20 of them in the first datagram,
// each datagram ending in a zero byte after its last newline.
void StatusReplyTest::realSplitReply()
{
    StatusReply reply;
    RecordingView view;
    reply.startQuery();
    for (const char* name : {"mvdsv-32-players-1.bin", "mvdsv-32-players-2.bin"})
        reply.receive(bytes(fixtureBytes(name)), view);

    // Row 21 is the first player of the second datagram, so an unbroken run of ids shows that it
    // was appended and not taken for a settings line.
    QCOMPARE(userIdsByRow(view), range(1, 32));
    // 32 players and row 0; the zero byte that ends each datagram must not add a row.
    QCOMPARE(view.rowCount(ReplyGrid::Players), 33);
    QCOMPARE(describe(view.cell(ReplyGrid::Players, 4, 21)),
             describe(" \"Player 21 with a long name xxxx\""));
    QCOMPARE(describe(view.cell(ReplyGrid::Players, 6, 21)), describe(filled(" 6   6")));
    QCOMPARE(describe(view.cell(ReplyGrid::Players, 6, 32)), describe(filled(" 3   5")));
    QCOMPARE(describe(view.labelText(ReplyLabel::ServerName)),
             describe("Brannix local test server"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Map)), describe("start"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Timelimit)), describe("30"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Fraglimit)), describe("???"));
    QCOMPARE(describe(view.labelText(ReplyLabel::Totals)), describe(" 32 / 32"));
    QCOMPARE(name(view.totalsColour()), name(TotalsColour::Red));
    QCOMPARE(name(view.titleMark()), name(TitleMark::Full));
}

void StatusReplyTest::datagramSequences_data()
{
    QTest::addColumn<QList<QByteArray>>("before");     // datagrams of an earlier query
    QTest::addColumn<QList<QByteArray>>("datagrams");  // datagrams of the current query
    QTest::addColumn<QList<int>>("userIds");           // by row, from row 1
    // The first reply of a query gives one row more than its players. A further reply of its own
    // adds one row fewer than its players, so two replies of 2 players give 3 + 1 = 4. A
    // continuation adds one for each player.
    QTest::addColumn<int>("playerRows");
    // Two more than the key and value pairs of the first reply: the five of kSplitSettings give 7.
    // A further reply of its own only adds its pairs, and a continuation adds none.
    QTest::addColumn<int>("settingsRows");
    QTest::addColumn<QByteArray>("totals");
    QTest::addColumn<TitleMark>("title");

    const QByteArray printSample = QByteArray("\xFF\xFF\xFF\xFF"
                                              "print\n")
                                   + kSampleSettings + kSamplePlayers;

    QTest::newRow("continuation appends below the rows shown")
        << QList<QByteArray>{} << QList<QByteArray>{kSplitFirst, kSplitSecond} << range(1, 32) << 33
        << 7 << QByteArray(" 32 / 32") << TitleMark::Full;
    // Without a reply of this query to continue, the header and the first
    // player line make the settings line.
    QTest::newRow("continuation of a new query is a reply of its own")
        << QList<QByteArray>{kSplitFirst} << QList<QByteArray>{kSplitSecond} << range(24, 32) << 10
        << 2 << QByteArray(" 9 / ??") << TitleMark::Plain;
    // The newline straight after the header is a settings line without keys, so the first player
    // line is not used up as one and the maximum stays unknown.
    const QByteArray emptySettings = kHeader + "\n" + kSamplePlayers;
    QTest::newRow("empty settings line first: players from row 1")
        << QList<QByteArray>{kSplitFirst} << QList<QByteArray>{emptySettings} << QList<int>{3, 7}
        << 3 << 2 << QByteArray(" 2 / ??") << TitleMark::Plain;
    // Even a settings line without keys makes a reply that can be continued: ids 8 and 9 go below
    // 3 and 7.
    QTest::newRow("empty settings line, then its continuation")
        << QList<QByteArray>{} << QList<QByteArray>{emptySettings, kHeader + playerLines(8, 2)}
        << QList<int>{3, 7, 8, 9} << 5 << 2 << QByteArray(" 4 / ??") << TitleMark::Plain;
    // The empty read ends the sample reply. Had the last datagram continued it, its players would
    // stand in rows 3 and 4 and the total would be 4.
    QTest::newRow("continuation after an empty read is a reply of its own")
        << QList<QByteArray>{} << QList<QByteArray>{kSampleReply, QByteArray(), emptySettings}
        << QList<int>{3, 7} << 4 << 7 << QByteArray(" 2 / ??") << TitleMark::Plain;
    // The first datagram has no newline, so its settings line never ended and there is nothing to
    // continue.
    QTest::newRow("continuation of a reply cut in its settings line is a reply of its own")
        << QList<QByteArray>{} << QList<QByteArray>{kHeader + "\\hostname\\Cut", emptySettings}
        << QList<int>{3, 7} << 3 << 3 << QByteArray(" 2 / ??") << TitleMark::Plain;
    {
        // The first datagram full just before a player line's newline.
        const QByteArray cutFirst = kSplitFirst.chopped(1);
        // The leading newline closes the line of player 22. It is not read as an empty settings
        // line, as it would be at the start of a reply.
        QTest::newRow("continuation that begins with the cut line's newline")
            << QList<QByteArray>{}
            << QList<QByteArray>{cutFirst, kHeader + "\n" + longNameLines(23, 32)} << range(1, 32)
            << 33 << 7 << QByteArray(" 32 / 32") << TitleMark::Full;
    }
    QTest::newRow("duplicate reply raises the row counts again")
        << QList<QByteArray>{} << QList<QByteArray>{kSampleReply, kSampleReply} << QList<int>{3, 7}
        << 4 << 12 << QByteArray(" 2 / 16") << TitleMark::Plain;
    // The new reply overwrites rows 1 and 2 with ids 3 and 7, while rows 3 to 22 keep the earlier
    // players; only the totals count afresh.
    QTest::newRow("print header begins a new reply")
        << QList<QByteArray>{} << QList<QByteArray>{kSplitFirst, printSample}
        << QList<int>{3, 7} + range(3, 22) << 24 << 12 << QByteArray(" 2 / 16") << TitleMark::Plain;
    // Two players fill a maximum of 2 but not the 16 of the sample, so the mark set by the first
    // reply has to be taken back. The settings rows are 3 + 5 = 8.
    QTest::newRow("full then neither empty nor full restores the plain title")
        << QList<QByteArray>{}
        << QList<QByteArray>{kHeader + "\\maxclients\\2\n" + kSamplePlayers, kSampleReply}
        << QList<int>{3, 7} << 4 << 8 << QByteArray(" 2 / 16") << TitleMark::Plain;
    // Totals and title are rewritten as for no players, but the player cells and both row counts
    // stay.
    QTest::newRow("empty read after a reply")
        << QList<QByteArray>{} << QList<QByteArray>{kSampleReply, QByteArray()} << QList<int>{3, 7}
        << 3 << 7 << QByteArray(" 0 / ??") << TitleMark::Empty;
    // Unlike an empty read, a bare header leaves the total of 22 standing.
    QTest::newRow("header-only continuation adds nothing")
        << QList<QByteArray>{} << QList<QByteArray>{kSplitFirst, kHeader} << range(1, 22) << 23 << 7
        << QByteArray(" 22 / 32") << TitleMark::Plain;
    {
        // 254 players fill the reply; the continuation's first line is cut
        // into row 255 but not counted, the rest is not read.
        const QByteArray first = kHeader + "\\maxclients\\300\n" + playerLines(1, 254);
        // Row 255 has an id cell, hence 255 ids, but a row count of 255 covers only rows 0 to 254.
        QTest::newRow("continuation beyond 254 players")
            << QList<QByteArray>{} << QList<QByteArray>{first, kHeader + playerLines(255, 5)}
            << range(1, 255) << 255 << 3 << QByteArray(" 254 / 300") << TitleMark::Plain;
    }
}

void StatusReplyTest::datagramSequences()
{
    QFETCH(QList<QByteArray>, before);
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QList<int>, userIds);
    QFETCH(int, playerRows);
    QFETCH(int, settingsRows);
    QFETCH(QByteArray, totals);
    QFETCH(TitleMark, title);

    StatusReply reply;
    RecordingView view;
    reply.startQuery();
    for (const QByteArray& datagram : before)
        reply.receive(bytes(datagram), view);
    // Done even when there was no earlier query, so every row of the table starts its own
    // datagrams in the same state. The reply and the view are kept, which lets leftovers of the
    // earlier query show up.
    reply.startQuery();
    view.resetForQuery();
    for (const QByteArray& datagram : datagrams)
        reply.receive(bytes(datagram), view);

    QCOMPARE(userIdsByRow(view), userIds);
    QCOMPARE(view.rowCount(ReplyGrid::Players), playerRows);
    QCOMPARE(view.rowCount(ReplyGrid::Settings), settingsRows);
    QCOMPARE(describe(view.labelText(ReplyLabel::Totals)), describe(totals.toStdString()));
    QCOMPARE(name(view.titleMark()), name(title));
}

void StatusReplyTest::serverNameStaysWithoutHostname()
{
    // The server name is not treated like the map and the limits, which fall back to question
    // marks when their key is absent: the name from the earlier query outlasts both the reset and
    // a reply without hostname.
    StatusReply reply;
    RecordingView view;
    reply.startQuery();
    reply.receive(bytes(kSampleReply), view);
    reply.startQuery();
    view.resetForQuery();
    reply.receive(bytes(kHeader + "\\maxclients\\8\n"), view);

    QCOMPARE(describe(view.labelText(ReplyLabel::ServerName)), describe("My Srv"));
    QVERIFY(view.shown(ReplyLabel::ServerName));
}

// Makes no application object, so the tests cannot rely on an event loop. The moc include has to
// follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(StatusReplyTest)
#include "tst_statusreply.moc"
