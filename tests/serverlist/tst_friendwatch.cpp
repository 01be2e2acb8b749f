// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Whom to give notice of after each refresh: a friend newly on a server,
// once an hour for the same server, never a stranger; the notice's words
// in both readings; and the "N ago" words of the last sightings.
#include "serverlist/AgoText.h"
#include "serverlist/FriendMatcher.h"
#include "serverlist/FriendWatch.h"
#include "serverlist/HistoryTypes.h"
#include "serverlist/Rows.h"

#include <QtTest>

namespace {

// Feeds small hand-written server lists to a FriendWatch and compares the notices and sightings it
// returns. A refresh is a short text which parse turns into a time and rows; the rows go to
// afterRefresh with the matcher from friends(), and noticed flattens the answer back to text for
// comparison. What a watch remembers between calls is what is mostly tested, so the refreshes of a
// case must go to the same watch, in order of time. The wording of a notice and of a last sighting
// is checked apart from that. Times count from this fixed start.
const QDateTime kStart = QDateTime(QDate(2026, 12, 19), QTime(20, 0), Qt::UTC);

// One refresh written as "<minutes> <server>=<player>,<player> ...": a
// server "=?" gave no answer, "=" answered with no one.
struct Refresh {
    QDateTime time;
    std::vector<ServerRow> rows;
};

// Reads the form described above: "5 A=Bob,Ranger B=?" becomes 20:05 with two rows, A answered
// with two players and B without an answer. The text must begin with the minutes, since takeFirst
// needs a word to take.
Refresh parse(const QString& text)
{
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    Refresh refresh{kStart.addSecs(words.takeFirst().toLongLong() * 60), {}};
    for (const QString& word : words) {
        const QString address = word.section(u'=', 0, 0);
        // Takes all that follows the first "=", so "A=" gives an empty text: an answered row with
        // no players, not a failed one.
        const QString players = word.section(u'=', 1);
        if (players == u"?") {
            refresh.rows.push_back(failedRow(address, ServerRow::State::NoAnswer));
            continue;
        }
        std::vector<PlayerInfo> list;
        // Skipping empty parts lets a list end in a comma, as the crowd's text below does.
        for (const QString& name : players.split(u',', Qt::SkipEmptyParts))
            list.push_back(player(name.toLatin1()));
        // Counted before the call, because the order in which arguments are evaluated is not fixed
        // and std::move(list) might empty the list first.
        const int count = int(list.size());
        refresh.rows.push_back(answeredRow(address, "Server " + address.toLatin1(), "dm4", count,
                                           16, 20, std::move(list)));
    }
    return refresh;
}

// "Ranger@A Sarge@B", in the order given.
QString noticed(const std::vector<FriendNotice>& notices)
{
    QStringList words;
    for (const FriendNotice& notice : notices)
        words << QString::fromLatin1(notice.playerName) + u'@' + notice.address;
    return words.join(u' ');
}

// Built at the first call and shared by the tests after it. "*arge*" is there for names that match
// in part, such as Sarge and Sargent; Bob and Tom match neither pattern.
const FriendMatcher& friends()
{
    static const FriendMatcher matcher({QStringLiteral("Ranger"), QStringLiteral("*arge*")});
    return matcher;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the one
// it is named after. Every test that needs a watch makes its own, so nothing noticed in one
// carries over to another.
class FriendWatchTest : public QObject {
    Q_OBJECT

private slots:
    void refreshes_data();
    void refreshes();
    void sightingsAreEveryFriendOnAnswers();
    void aCrowdOfMatchesCannotFlood();
    void noticeWords_data();
    void noticeWords();
    void ago_data();
    void ago();
};

void FriendWatchTest::refreshes_data()
{
    QTest::addColumn<QStringList>("refreshes");
    QTest::addColumn<QStringList>("notices");
    // One text in notices for each in refreshes, an empty one where quiet is expected. The hour
    // counts from the notice and its end is included: minute 59 is quiet, minute 60 is not. In the
    // case of moving servers, A at 10 is within the hour of its notice at 0, while B at 70 is 65
    // minutes after its notice at 5.
    const struct {
        const char* tag;
        QStringList refreshes;
        QStringList notices;
    } table[] = {
        {"the first refresh gives notice of every friend",
         {u"0 A=Ranger,Bob B=Sarge"_qs},
         {u"Ranger@A Sarge@B"_qs}},
        {"a stranger never", {u"0 A=Bob"_qs, u"5 A=Bob,Tom B=Tom"_qs}, {{}, {}}},
        {"a friend who stays is noticed once",
         {u"0 A=Ranger"_qs, u"5 A=Ranger"_qs, u"10 A=Ranger"_qs},
         {u"Ranger@A"_qs, {}, {}}},
        {"a friend who joins later is noticed at the next",
         {u"0 A=Bob"_qs, u"5 A=Bob,Ranger"_qs},
         {{}, u"Ranger@A"_qs}},
        {"back within the hour: quiet",
         {u"0 A=Ranger"_qs, u"5 A="_qs, u"59 A=Ranger"_qs},
         {u"Ranger@A"_qs, {}, {}}},
        {"back an hour later: noticed again",
         {u"0 A=Ranger"_qs, u"5 A="_qs, u"60 A=Ranger"_qs},
         {u"Ranger@A"_qs, {}, u"Ranger@A"_qs}},
        {"moving servers: the new one is noticed, the old one again only after the hour",
         {u"0 A=Ranger"_qs, u"5 B=Ranger"_qs, u"10 A=Ranger"_qs, u"70 B=Ranger"_qs},
         {u"Ranger@A"_qs, u"Ranger@B"_qs, {}, u"Ranger@B"_qs}},
        {"on two servers at once", {u"0 A=Ranger B=Ranger"_qs}, {u"Ranger@A Ranger@B"_qs}},
        {"a server that did not answer keeps its players",
         {u"0 A=Ranger"_qs, u"70 A=?"_qs, u"75 A=Ranger"_qs},
         {u"Ranger@A"_qs, {}, {}}},
        {"a server no longer listed forgets them",
         {u"0 A=Ranger"_qs, u"70 B=Bob"_qs, u"75 A=Ranger"_qs},
         {u"Ranger@A"_qs, {}, u"Ranger@A"_qs}},
        {"no answer at the first refresh", {u"0 A=?"_qs, u"5 A=Ranger"_qs}, {{}, u"Ranger@A"_qs}},
        {"the same name twice on a server", {u"0 A=Ranger,Ranger"_qs}, {u"Ranger@A"_qs}},
        {"a part matches each its own", {u"0 A=Sarge,Sargent,Bob"_qs}, {u"Sarge@A Sargent@A"_qs}},
        {"another friend joins beside one noticed",
         {u"0 A=Ranger"_qs, u"5 A=Ranger,Sarge"_qs},
         {u"Ranger@A"_qs, u"Sarge@A"_qs}},
    };
    for (const auto& row : table)
        QTest::newRow(row.tag) << row.refreshes << row.notices;
}

void FriendWatchTest::refreshes()
{
    QFETCH(QStringList, refreshes);
    QFETCH(QStringList, notices);
    QDateTime now;
    // The watch gets its time from this lambda, which refers to now; setting now moves the clock,
    // so hours pass without waiting.
    FriendWatch watch([&now] { return now; });
    QStringList seen;
    for (const QString& text : refreshes) {
        const Refresh refresh = parse(text);
        // Must come before afterRefresh, which would otherwise work with the time of the refresh
        // before.
        now = refresh.time;
        const WatchResult result =
            watch.afterRefresh(refresh.rows, friends(), TextReading::CodePage);
        QCOMPARE(result.time, now);
        seen << noticed(result.notices);
    }
    // Compared as whole lists, so a notice at the wrong refresh fails just as a missing one does.
    QCOMPARE(seen, notices);
}

void FriendWatchTest::sightingsAreEveryFriendOnAnswers()
{
    // Only the rows of the parsed refreshes are passed on here; their minutes have no effect.
    FriendWatch watch;
    watch.afterRefresh(parse(u"0 A=Ranger"_qs).rows, friends(), TextReading::CodePage);
    const WatchResult result =
        watch.afterRefresh(parse(u"5 A=Ranger,Bob B=Sarge,Ranger,Sarge C=?"_qs).rows, friends(),
                           TextReading::CodePage);
    // Ranger on A is sighted again though he was noticed before, the second Sarge on B adds
    // nothing, and C adds nothing for want of an answer. Within a server the order is that of the
    // player list.
    const std::vector<Sighting> expected{
        {u"A"_qs, "Ranger"}, {u"B"_qs, "Sarge"}, {u"B"_qs, "Ranger"}};
    QCOMPARE(result.sightings, expected);
    QCOMPARE(noticed(result.notices), u"Sarge@B Ranger@B"_qs);
}

void FriendWatchTest::aCrowdOfMatchesCannotFlood()
{
    QString crowd = u"0 A="_qs;
    for (int n = 0; n < FriendWatch::kMaxNoticesPerRefresh + 5; ++n)
        crowd += QStringLiteral("Sarge%1,").arg(n);
    FriendWatch watch;
    const WatchResult first =
        watch.afterRefresh(parse(crowd).rows, friends(), TextReading::CodePage);
    QCOMPARE(int(first.notices.size()), FriendWatch::kMaxNoticesPerRefresh);
    QCOMPARE(first.noticesHeldBack, 5);
    // The limit holds back notices, not sightings: all the matches are still listed.
    QCOMPARE(int(first.sightings.size()), FriendWatch::kMaxNoticesPerRefresh + 5);
    // Changes the leading minute and leaves the same players. The five held back must not turn up
    // now: they count as noticed, or a crowd would trickle out over the next refreshes.
    crowd.replace(0, 1, u"5"_qs);
    const WatchResult second =
        watch.afterRefresh(parse(crowd).rows, friends(), TextReading::CodePage);
    QVERIFY(second.notices.empty());
    QCOMPARE(second.noticesHeldBack, 0);
}

void FriendWatchTest::noticeWords_data()
{
    QTest::addColumn<TextReading>("reading");
    QTest::addColumn<bool>("maximumReported");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    // The two readings differ in the bytes 0x10 and 0x11 around KT: kept as control characters
    // here, shown as brackets in the next row.
    QTest::newRow("code page as sent")
        << TextReading::CodePage << true << u"\u0010KT\u0011Ranger is playing"_qs
        << kGameHostnameCodePage + u" \u00b7 dm4 \u00b7 3/16"_qs;
    QTest::newRow("the game's characters")
        << TextReading::QuakeWorld << true << u"[KT]Ranger is playing"_qs
        << kGameHostnameRead + u" \u00b7 dm4 \u00b7 3/16"_qs;
    QTest::newRow("no maximum reported")
        << TextReading::QuakeWorld << false << u"[KT]Ranger is playing"_qs
        << kGameHostnameRead + u" \u00b7 dm4 \u00b7 3/??"_qs;
}

void FriendWatchTest::noticeWords()
{
    QFETCH(TextReading, reading);
    QFETCH(bool, maximumReported);
    QFETCH(QString, summary);
    QFETCH(QString, body);
    FriendWatch watch;
    // The hex escapes end where they should because K and R are not hex digits; a name starting
    // with A to F after one would be swallowed into it.
    std::vector<ServerRow> rows{answeredRow(u"127.0.0.1:27500"_qs, kGameHostname, "dm4", 3, 16, 20,
                                            {player("\x10KT\x11Ranger")})};
    if (!maximumReported)
        rows.front().maxPlayers.reset();
    const WatchResult result =
        watch.afterRefresh(rows, FriendMatcher({QStringLiteral("*ranger*")}), reading);
    QCOMPARE(result.notices.size(), std::size_t(1));
    const FriendNotice& notice = result.notices.front();
    QCOMPARE(notice.summary, notice.player + u" is playing"_qs);
    QCOMPARE(notice.summary, summary);
    QVERIFY(body.startsWith(notice.server + u" \u00b7 "_qs));
    QCOMPARE(notice.body, body);
    QCOMPARE(notice.address, u"127.0.0.1:27500"_qs);
    // The raw bytes stay in playerName whichever reading made the words.
    QCOMPARE(notice.playerName, QByteArray("\x10KT\x11Ranger"));
}

void FriendWatchTest::ago_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // Pairs on both sides of each change of unit. Parts of a unit are dropped, not rounded: 3599 s
    // is 59 min, and 9000 s, two and a half hours, is 2 h. A sighting 30 s ahead of the present
    // reads as just now.
    const struct {
        qint64 seconds;
        const char* text;
    } table[] = {
        {-30, "just now on Bravo Fort"},
        {0, "just now on Bravo Fort"},
        {59, "just now on Bravo Fort"},
        {60, "1 min ago on Bravo Fort"},
        {3599, "59 min ago on Bravo Fort"},
        {3600, "1 h ago on Bravo Fort"},
        {2 * 3600 + 1800, "2 h ago on Bravo Fort"},
        {86399, "23 h ago on Bravo Fort"},
        {86400, "1 d ago on Bravo Fort"},
        {29 * 86400 + 7, "29 d ago on Bravo Fort"},
    };
    for (const auto& row : table)
        QTest::addRow("%lld s", static_cast<long long>(row.seconds))
            << row.seconds << QString::fromLatin1(row.text);
}

void FriendWatchTest::ago()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    // The spaces around the name must be gone from the text.
    const LastSighting sighting{"Ranger", kStart, u"127.0.0.1:27500"_qs, " Bravo Fort "};
    QCOMPARE(lastSeenText(sighting, kStart.addSecs(seconds), TextReading::CodePage), text);
    const LastSighting unnamed{"Ranger", kStart, u"127.0.0.1:27500"_qs, ""};
    // A server without a name is given by its address. replace changes text itself, so this
    // comparison has to come after the one that needs the name.
    QCOMPARE(lastSeenText(unnamed, kStart.addSecs(seconds), TextReading::QuakeWorld),
             text.replace(u"Bravo Fort"_qs, u"127.0.0.1:27500"_qs));
}

// The class with Q_OBJECT stands in a source file, so the moc output is included below.
QTEST_GUILESS_MAIN(FriendWatchTest)
#include "tst_friendwatch.moc"
