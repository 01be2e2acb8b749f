// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The reading of a reply to the request for spectators and teams: which
// lines are spectators', each line's team, the players counted without the
// spectators; and that the plain reading stays the window's.
#include "query/ReplyContent.h"
#include "support/Fixtures.h"
#include "support/SampleReply.h"

#include <QStringList>
#include <QTest>

namespace {

// A mvdsv reply to "status 23": the team after the colours ("" for none),
// a spectator by its name's mark, frags -9999 and the ping negated.
const QByteArray kPlayerWithTeam = R"(1 0 0 999 "Ranger" "base" 4 4 "red")";
const QByteArray kPlayerWithoutTeam = R"(2 0 0 999 "Sarge Lee" "base" 13 13 "")";
const QByteArray kSpectator = R"(3 -9999 0 -999 "\s\watcher" "base" 1 2 "blue")";

QByteArray replyOf(const QByteArray& maxclients, const QByteArrayList& lines)
{
    QByteArray reply = kHeader + "\\maxclients\\" + maxclients + "\n";
    for (const QByteArray& line : lines)
        reply += line + "\n";
    return reply;
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Each listed line as "P name [team]" or "S name [team]", the name without
// the spectator's mark, no brackets when the line has no team.
QStringList described(const ReplyContent& content)
{
    QStringList lines;
    for (const PlayerFields& fields : content.playerFields) {
        QString line = QLatin1String(isSpectator(fields) ? "S " : "P ")
                       + latin1(playerName(fields).value_or("(none)"));
        if (fields[TeamField])
            line += QStringLiteral(" [%1]").arg(latin1(*fields[TeamField]));
        lines << line;
    }
    return lines;
}

}  // namespace

class SpectatorReadingTest : public QObject {
    Q_OBJECT

private slots:
    void spectatorsAndTeams_data();
    void spectatorsAndTeams();
    void plainReadingIsTheWindows();
    void onlyTheLastReplysLines();
};

void SpectatorReadingTest::spectatorsAndTeams_data()
{
    QTest::addColumn<std::vector<QByteArray>>("datagrams");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("spectators");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("full");

    QTest::newRow("teams and a spectator")
        << std::vector{replyOf("24", {kPlayerWithTeam, kPlayerWithoutTeam, kSpectator})}
        << QStringList{u"P Ranger [red]"_qs, u"P Sarge Lee []"_qs, u"S watcher [blue]"_qs} << 2 << 1
        << false << false;
    QTest::newRow("a server that answers as to the plain request")
        << std::vector{replyOf("24", {R"(1 0 0 999 "Ranger" "base" 4 4)"})}
        << QStringList{u"P Ranger"_qs} << 1 << 0 << false << false;
    QTest::newRow("spectators listed as players: frags S")
        << std::vector{replyOf("24", {R"(3 S 0 999 "watcher" "base" 1 2 "blue")"})}
        << QStringList{u"S watcher [blue]"_qs} << 0 << 1 << true << false;
    QTest::newRow("spectators past the maximum take no player's place")
        << std::vector{replyOf("2", {kSpectator, kPlayerWithTeam, kSpectator, kPlayerWithoutTeam,
                                     R"(9 0 0 9 "third" "" 0 0 "")"})}
        << QStringList{u"S watcher [blue]"_qs, u"P Ranger [red]"_qs, u"S watcher [blue]"_qs,
                       u"P Sarge Lee []"_qs}
        << 2 << 2 << false << true;
    QTest::newRow("only spectators: empty")
        << std::vector{replyOf("8", {kSpectator, kSpectator})}
        << QStringList{u"S watcher [blue]"_qs, u"S watcher [blue]"_qs} << 0 << 2 << true << false;
    QTest::newRow("a spectator in the second datagram of a split reply")
        << std::vector{replyOf("8", {kPlayerWithTeam}), QByteArray(kHeader) + kSpectator + "\n"}
        << QStringList{u"P Ranger [red]"_qs, u"S watcher [blue]"_qs} << 1 << 1 << false << false;
    QTest::newRow("huge numbers") << std::vector{replyOf(
        "8", {R"(99999999999 -99999999999 1e9 -4294967296 "\s\x" "" 0 0 "t")"})}
                                  << QStringList{u"S x [t]"_qs} << 0 << 1 << true << false;
    QTest::newRow("fields missing")
        << std::vector{replyOf(
               "8", {"5 -9999", R"(6 -9999 0 -5 "\s\late")", R"(7 0 0 5 "early" "base" 4)"})}
        << QStringList{u"P (none)"_qs, u"S late"_qs, u"P early"_qs} << 2 << 1 << false << false;
    QTest::newRow("quotes and marks")
        << std::vector{replyOf(
               "8", {R"(1 0 0 5 "\s\" "" 0 0 "two words")", R"(2 0 0 5 "\s" "" 0 0 "")",
                     R"(3 0 0 5 "a\s\b" "" 0 0 "")", R"(4 0 0 5 "x" "" 0 0 "blu)",
                     R"(5 -9999 0 -5 \s\bare base 0 0 bare)", R"(6 0 0 5 "" "" 0 0 "")"})}
        << QStringList{u"S  [two words]"_qs, u"P \\s []"_qs,      u"P a\\s\\b []"_qs,
                       u"P x [blu]"_qs,      u"S bare [bare]"_qs, u"P  []"_qs}
        << 4 << 2 << false << false;
    QTest::newRow("frags -9999 alone mark no spectator")
        << std::vector{replyOf("8", {R"(1 -9999 0 -5 "neg" "base" 0 0 "")"})}
        << QStringList{u"P neg []"_qs} << 1 << 0 << false << false;
    QTest::newRow("fields past the team")
        << std::vector{replyOf("8", {R"(66 2 4 38 "NL" "" 13 13 "red" "SE")"})}
        << QStringList{u"P NL [red]"_qs} << 1 << 0 << false << false;
}

void SpectatorReadingTest::spectatorsAndTeams()
{
    QFETCH(std::vector<QByteArray>, datagrams);
    const ReplyContent content = readReply(asStdStrings(datagrams), Spectators::Asked);
    QTEST(described(content), "lines");
    QTEST(content.players, "players");
    QTEST(content.spectators, "spectators");
    QTEST(content.empty, "empty");
    QTEST(content.full, "full");
}

// Without the request for spectators a reply is read as the window reads
// it: a spectator's line is one more player, named as sent, and lines past
// the maximum are not listed.
void SpectatorReadingTest::plainReadingIsTheWindows()
{
    const std::vector<std::string> datagrams =
        asStdStrings({replyOf("2", {kSpectator, kPlayerWithTeam, kPlayerWithoutTeam})});
    const ReplyContent content = readReply(datagrams);
    QCOMPARE(content.players, 2);
    QCOMPARE(content.spectators, 0);
    QCOMPARE(content.full, true);
    QCOMPARE(content.playerFields.size(), std::size_t(2));
    QCOMPARE(content.playerFields[0][NameField], std::optional<std::string>("\\s\\watcher"));
    QCOMPARE(content.playerFields[1][TeamField], std::optional<std::string>("red"));
}

// A reply of its own replaces the one before, also its lines past the
// rows of the new one.
void SpectatorReadingTest::onlyTheLastReplysLines()
{
    const std::vector<std::string> datagrams = asStdStrings(
        {replyOf("8", {kPlayerWithTeam, kSpectator, kSpectator}), replyOf("8", {kSpectator})});
    const ReplyContent content = readReply(datagrams, Spectators::Asked);
    QCOMPARE(described(content), QStringList{u"S watcher [blue]"_qs});
    QCOMPARE(content.spectators, 1);
    QCOMPARE(content.players, 0);
}

QTEST_APPLESS_MAIN(SpectatorReadingTest)
#include "tst_spectatorreading.moc"
