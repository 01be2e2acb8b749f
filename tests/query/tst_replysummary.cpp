// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/QueryTestSupport.h"
#include "query/StatusReply.h"

#include <QTest>

using namespace querytest;

// Hands StatusReply a single datagram and checks what the view then shows: the totals caption with
// its colour, title mark and player row count, and the map and limit captions that fall back to
// question marks. The _data functions build the datagrams and the expected values as table rows,
// and Qt Test runs the matching test once for each row. Every run makes its own StatusReply and
// RecordingView and calls startQuery() before receive(), so no row depends on another. The enums
// are declared as metatypes because they travel through table columns.
Q_DECLARE_METATYPE(TitleMark)
Q_DECLARE_METATYPE(TotalsColour)

namespace {

// A reply with a server name and map, the given maxclients fields and
// `players` player lines.
QByteArray reply(const QByteArray& maxclients, int players)
{
    // The maxclients text goes in raw, backslashes included, so a row can leave out the value or
    // the whole key; with "" the newline that ends the settings comes right after dm2.
    return kHeader + "\\hostname\\Srv\\map\\dm2" + maxclients + "\n" + playerLines(1, players);
}

}  // namespace

class ReplySummaryTest : public QObject {
    Q_OBJECT

private slots:
    void totals_data();
    void totals();
    void fallbackCaptions_data();
    void fallbackCaptions();
};

void ReplySummaryTest::totals_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QByteArray>("totals");
    QTest::addColumn<TotalsColour>("colour");
    QTest::addColumn<TitleMark>("title");
    // One more than the players listed, so 2 players give 3. With none listed it is still 2,
    // except under a maximum of 0, where it is 1.
    QTest::addColumn<int>("playerRows");

    const auto blue = TotalsColour::Blue;
    const auto red = TotalsColour::Red;
    QTest::newRow("2 of 16") << reply("\\maxclients\\16", 2) << QByteArray(" 2 / 16") << blue
                             << TitleMark::Plain << 3;
    QTest::newRow("16 of 16") << reply("\\maxclients\\16", 16) << QByteArray(" 16 / 16") << red
                              << TitleMark::Full << 17;
    QTest::newRow("20 of 16 clamped")
        << reply("\\maxclients\\16", 20) << QByteArray(" 16 / 16") << red << TitleMark::Full << 17;
    QTest::newRow("0 of 8") << reply("\\maxclients\\8", 0) << QByteArray(" 0 / 8") << blue
                            << TitleMark::Empty << 2;
    QTest::newRow("16x shows ??") << reply("\\maxclients\\16x", 2) << QByteArray(" 2 / ??") << blue
                                  << TitleMark::Plain << 3;
    QTest::newRow("16x compares as 16")
        << reply("\\maxclients\\16x", 20) << QByteArray(" 16 / ??") << red << TitleMark::Full << 17;
    QTest::newRow("hexadecimal maximum")
        << reply("\\maxclients\\$10", 16) << QByteArray(" 16 / 16") << red << TitleMark::Full << 17;
    QTest::newRow("missing maxclients")
        << reply("", 2) << QByteArray(" 2 / ??") << blue << TitleMark::Plain << 3;
    QTest::newRow("missing maxclients, no players")
        << reply("", 0) << QByteArray(" 0 / ??") << blue << TitleMark::Empty << 2;
    QTest::newRow("key without value")
        << reply("\\maxclients", 2) << QByteArray(" 2 / ") << blue << TitleMark::Plain << 3;
    // If abc were read as 0, both players would be cut, as in the row for maximum 0.
    QTest::newRow("abc is not known: no clamp, not full")
        << reply("\\maxclients\\abc", 2) << QByteArray(" 2 / ??") << blue << TitleMark::Plain << 3;
    QTest::newRow("abc with no players")
        << reply("\\maxclients\\abc", 0) << QByteArray(" 0 / ??") << blue << TitleMark::Empty << 2;
    QTest::newRow("empty value is not known")
        << reply("\\maxclients\\", 2) << QByteArray(" 2 / ??") << blue << TitleMark::Plain << 3;
    QTest::newRow("negative is not known")
        << reply("\\maxclients\\-5", 2) << QByteArray(" 2 / ??") << blue << TitleMark::Plain << 3;
    QTest::newRow("maximum above 255 is never full")
        << reply("\\maxclients\\300", 20) << QByteArray(" 20 / 300") << blue << TitleMark::Plain
        << 21;
    // Zero is a known maximum: both lines are cut, and 0 players of 0 count as full, not as empty.
    QTest::newRow("maximum 0 cuts every player")
        << reply("\\maxclients\\0", 2) << QByteArray(" 0 / 0") << red << TitleMark::Full << 1;
    QTest::newRow("empty read") << QByteArray() << QByteArray(" 0 / ??") << blue << TitleMark::Empty
                                << 2;
}

void ReplySummaryTest::totals()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QByteArray, totals);
    QFETCH(TotalsColour, colour);
    QFETCH(TitleMark, title);
    QFETCH(int, playerRows);

    StatusReply reply;
    RecordingView view;
    reply.startQuery();
    reply.receive(bytes(datagram), view);

    // Both sides go through describe(), so the expected bytes are first made a std::string.
    QCOMPARE(describe(view.labelText(ReplyLabel::Totals)), describe(totals.toStdString()));
    QCOMPARE(name(view.totalsColour()), name(colour));
    QCOMPARE(name(view.titleMark()), name(title));
    QCOMPARE(view.rowCount(ReplyGrid::Players), playerRows);
    QVERIFY(view.shown(ReplyLabel::Totals));
    // Holds for the empty read too, although that brings no hostname.
    QVERIFY(view.shown(ReplyLabel::ServerName));
    QVERIFY(view.inputsEnabled());
}

void ReplySummaryTest::fallbackCaptions_data()
{
    QTest::addColumn<QByteArray>("datagram");
    // The captions are stored as describe() returns them, so a label that was never written
    // (std::nullopt) can be expected as well as a text.
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("timelimit");
    QTest::addColumn<QString>("fraglimit");
    QTest::addColumn<bool>("mapShown");

    const QString fallback = describe("???");
    QTest::newRow("no keys") << kHeader + "\\maxclients\\8\n"
                             << fallback << fallback << fallback << false;
    QTest::newRow("all keys") << kSampleReply << describe("e1m1") << describe("20")
                              << describe("30") << true;
    // A key whose value never came keeps the label as it was.
    QTest::newRow("map key without value")
        << kHeader + "\\timelimit\\10\\map\n"
        << describe(std::nullopt) << describe("10") << fallback << false;
}

void ReplySummaryTest::fallbackCaptions()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, map);
    QFETCH(QString, timelimit);
    QFETCH(QString, fraglimit);
    QFETCH(bool, mapShown);

    StatusReply reply;
    RecordingView view;
    reply.startQuery();
    reply.receive(bytes(datagram), view);

    QCOMPARE(describe(view.labelText(ReplyLabel::Map)), map);
    QCOMPARE(describe(view.labelText(ReplyLabel::Timelimit)), timelimit);
    QCOMPARE(describe(view.labelText(ReplyLabel::Fraglimit)), fraglimit);
    // A fallback caption does not show its label.
    const QString fallback = describe("???");
    // The map needs a column of its own: in the row with the valueless key its text is not the
    // fallback, yet the label stays hidden. For the two limits the expected text is enough to
    // tell.
    QCOMPARE(view.shown(ReplyLabel::Map), mapShown);
    QCOMPARE(view.shown(ReplyLabel::Timelimit), timelimit != fallback);
    QCOMPARE(view.shown(ReplyLabel::Fraglimit), fraglimit != fallback);
}

QTEST_APPLESS_MAIN(ReplySummaryTest)
#include "tst_replysummary.moc"
