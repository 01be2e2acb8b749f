// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The reading of a reply that the command line and the browser share: the
// players' fields as the server sent them, for the players the window
// lists.
#include "query/ReplyContent.h"
#include "support/Fixtures.h"
#include "support/SampleReply.h"

#include <QByteArrayList>
#include <QTest>

#include <thread>

namespace {

// The tests here all read through this function, so what they compare is what readReply makes of
// the datagrams in the order listed.
ReplyContent readOf(const std::vector<QByteArray>& datagrams)
{
    return readReply(asStdStrings(datagrams));
}

// The fields a line gave, in order: the fields it lacks are the last ones.
QByteArrayList present(const PlayerFields& fields)
{
    QByteArrayList texts;
    // A field that was sent empty is still present and adds an empty text; only a field without a
    // value is skipped. An empty skin therefore keeps its place between the name and the colours.
    for (const std::optional<std::string>& field : fields)
        if (field)
            texts << QByteArray::fromStdString(*field);
    return texts;
}

QList<int> userIds(const ReplyContent& content)
{
    QList<int> ids;
    // Each player adds one entry, so the list is as long as playerFields. A player without the
    // field shows as -1, and one whose field is no number as 0, because toInt gives 0 when it
    // fails.
    for (const PlayerFields& fields : content.playerFields)
        ids << QByteArray::fromStdString(fields[UserIdField].value_or("-1")).toInt();
    return ids;
}

}  // namespace

// Builds replies as raw datagrams and checks four sides of what readReply gives: the text of each
// field, which lines become players, the maximum, and that no state passes from one reply to the
// next.
class ReplyContentTest : public QObject {
    Q_OBJECT

private slots:
    void playerFieldsAsSent_data();
    void playerFieldsAsSent();
    void playersAreThoseTheWindowLists_data();
    void playersAreThoseTheWindowLists();
    void maximumAsTheTotalsShowIt_data();
    void maximumAsTheTotalsShowIt();
    void replyReadAfterAnotherReadsAsAlone_data();
    void replyReadAfterAnotherReadsAsAlone();
};

void ReplyContentTest::playerFieldsAsSent_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("fields");

    QTest::newRow("plain") << QByteArray(R"(3 12 45 50 "Player" "base" 4 13)")
                           << QByteArrayList{"3", "12", "45", "50", "Player", "base", "4", "13"};
    QTest::newRow("negative") << QByteArray(R"(-1 -12 0 -50 "n" "s" -2 -13)")
                              << QByteArrayList{"-1", "-12", "0", "-50", "n", "s", "-2", "-13"};
    QTest::newRow("32-bit edges") << QByteArray(
        R"(2147483647 -2147483648 0 1 "n" "s" -2147483648 2147483647)")
                                  << QByteArrayList{"2147483647",  "-2147483648", "0",
                                                    "1",           "n",           "s",
                                                    "-2147483648", "2147483647"};
    // Fields stay text and are not converted, so a number too large for 32 bits, such as
    // 4294967296, comes through digit for digit.
    QTest::newRow("beyond 32 bits")
        << QByteArray(R"(1 0 0 10 "n" "s" -2147483648 4294967296)")
        << QByteArrayList{"1", "0", "0", "10", "n", "s", "-2147483648", "4294967296"};
    QTest::newRow("colours 255 and -1")
        << QByteArray(R"(1 0 0 10 "n" "s" 255 -1)")
        << QByteArrayList{"1", "0", "0", "10", "n", "s", "255", "-1"};
    QTest::newRow("not numbers") << QByteArray(R"(x 1e3 $10 0x5 "n" "s" red -)")
                                 << QByteArrayList{"x", "1e3", "$10", "0x5", "n", "s", "red", "-"};
    QTest::newRow("one colour only")
        << QByteArray(R"(1 2 3 4 "n" "s" 4)") << QByteArrayList{"1", "2", "3", "4", "n", "s", "4"};
    QTest::newRow("extra spaces") << QByteArray(R"(  3   12 45  50   "Player"   "base"   4   13  )")
                                  << QByteArrayList{"3",      "12",   "45", "50",
                                                    "Player", "base", "4",  "13"};
    // The ninth field is the last one kept: "red" loses its quotes like the name and the skin, and
    // the word after it is dropped.
    QTest::newRow("a team and fields past it")
        << QByteArray(R"(3 12 45 50 "Player" "base" 4 13 "red" more)")
        << QByteArrayList{"3", "12", "45", "50", "Player", "base", "4", "13", "red"};
    QTest::newRow("spaces inside quotes, an empty skin")
        << QByteArray(R"(7 0 2 999 " Big  Guy " "" 13 4)")
        << QByteArrayList{"7", "0", "2", "999", " Big  Guy ", "", "13", "4"};
    // Without a closing quote the name runs to the end of the line and swallows the colours, so
    // five fields remain and the skin is among the missing ones.
    QTest::newRow("no closing quote")
        << QByteArray(R"(1 2 3 4 "Play 4 13)") << QByteArrayList{"1", "2", "3", "4", "Play 4 13"};
    QTest::newRow("name and skin unquoted")
        << QByteArray("1 2 3 4 Ranger base 0 4")
        << QByteArrayList{"1", "2", "3", "4", "Ranger", "base", "0", "4"};
    QTest::newRow("high and control bytes kept")
        << QByteArray("1 2 3 4 \"\x10\xC1\x7F\x1B\" \"b\" 0 0")
        << QByteArrayList{"1", "2", "3", "4", "\x10\xC1\x7F\x1B", "b", "0", "0"};
    // An empty line still counts as a player, one that has no fields at all.
    QTest::newRow("empty line") << QByteArray() << QByteArrayList{};
}

void ReplyContentTest::playerFieldsAsSent()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, fields);
    // The line needs its newline to count as a player, and a maximum of 16 leaves room for it.
    const ReplyContent content = readOf({kHeader + "\\maxclients\\16\n" + line + "\n"});
    QCOMPARE(content.players, 1);
    QCOMPARE(content.playerFields.size(), std::size_t(1));
    QCOMPARE(present(content.playerFields[0]), fields);
    // present() skips gaps, so equal lists alone would not show where a field is missing. With the
    // remaining slots empty too, the fields must fill the front without a gap: for seven fields,
    // slots 0 to 6 are set and those from 7 on are not.
    for (std::size_t field = std::size_t(fields.size()); field < kPlayerFields; ++field)
        QVERIFY(!content.playerFields[0][field]);
}

void ReplyContentTest::playersAreThoseTheWindowLists_data()
{
    QTest::addColumn<std::vector<QByteArray>>("datagrams");
    QTest::addColumn<QList<int>>("userIds");

    QList<int> upTo32;
    for (int id = 1; id <= 32; ++id)
        upTo32 << id;
    QTest::newRow("a real split reply, in order") << splitReply32() << upTo32;

    QByteArray twenty;
    for (int id = 1; id <= 20; ++id)
        twenty += QByteArray::number(id) + " 0 0 9 \"p\" \"base\" 0 0\n";
    // The maximum limits the list: of 20 lines sent with maxclients 16, the first 16 are kept in
    // the order sent.
    QTest::newRow("cut down to the maximum")
        << std::vector<QByteArray>{kHeader + "\\maxclients\\16\n" + twenty} << upTo32.mid(0, 16);
    QByteArray many;
    QList<int> upTo254;
    for (int id = 1; id <= 300; ++id) {
        many += QByteArray::number(id) + " 0 0 9 \"p\" \"base\" 0 0\n";
        // The maximum of 300 would admit every line, so what stops the list at 254 is the limit on
        // counted lines.
        if (id <= 254)
            upTo254 << id;
    }
    QTest::newRow("no more lines than the window counts")
        << std::vector<QByteArray>{kHeader + "\\maxclients\\300\n" + many} << upTo254;
    // Both datagrams are whole replies with a header, so the second starts afresh: the players of
    // the sample are gone and only id 9 is left.
    QTest::newRow("a reply of its own replaces the one before")
        << std::vector<QByteArray>{kSampleReply,
                                   kHeader + "\\maxclients\\4\n9 0 0 9 \"x\" \"\" 0 0\n"}
        << QList<int>{9};
    QTest::newRow("a line without its newline is no player")
        << std::vector<QByteArray>{kHeader + "\\maxclients\\4\n5 0 0 9 \"x\" \"\" 0 0"}
        << QList<int>{};
}

void ReplyContentTest::playersAreThoseTheWindowLists()
{
    QFETCH(std::vector<QByteArray>, datagrams);
    const ReplyContent content = readOf(datagrams);
    // The count and the list are separate members and have to agree, also where lines were cut
    // off.
    QCOMPARE(content.playerFields.size(), std::size_t(content.players));
    QTEST(userIds(content), "userIds");
}

void ReplyContentTest::maximumAsTheTotalsShowIt_data()
{
    QTest::addColumn<QByteArray>("maxclients");  // null: the reply names none
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<int>("maximum");  // -1: none

    QTest::newRow("a number") << QByteArray("16") << QByteArray("16") << 16;
    QTest::newRow("zero") << QByteArray("0") << QByteArray("0") << 0;
    QTest::newRow("negative") << QByteArray("-3") << QByteArray("??") << -1;
    QTest::newRow("letters") << QByteArray("abc") << QByteArray("??") << -1;
    QTest::newRow("digits and letters") << QByteArray("16x") << QByteArray("??") << -1;
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << QByteArray("??") << -1;
    QTest::newRow("not named") << QByteArray() << QByteArray("??") << -1;
}

void ReplyContentTest::maximumAsTheTotalsShowIt()
{
    QFETCH(QByteArray, maxclients);
    QFETCH(QByteArray, shown);
    QFETCH(int, maximum);
    // A default-constructed QByteArray is null, which is how the last row asks for a reply without
    // the maxclients key.
    const QByteArray settings =
        maxclients.isNull() ? "\\hostname\\h" : "\\maxclients\\" + maxclients;
    const ReplyContent content = readOf({kHeader + settings + "\n"});
    QCOMPARE(QByteArray::fromStdString(content.maximumText), shown);
    // -1 can stand for no maximum because a negative maxclients is itself expected to give none.
    QCOMPARE(content.maximum.value_or(-1), maximum);
}

void ReplyContentTest::replyReadAfterAnotherReadsAsAlone_data()
{
    QTest::addColumn<std::vector<QByteArray>>("before");
    QTest::addColumn<std::vector<QByteArray>>("reply");

    QByteArray many;
    for (int id = 1; id <= 40; ++id)
        many += QByteArray::number(id) + " 0 0 9 \"player " + QByteArray::number(id)
                + "\" \"base\" 0 0\n";
    const QByteArray bare = kHeader + "\\maxclients\\4\n";
    QTest::newRow("players and labels, then none")
        << std::vector<QByteArray>{kSampleReply} << std::vector<QByteArray>{bare};
    QTest::newRow("a split reply, then a whole one")
        << splitReply32() << std::vector<QByteArray>{kSampleReply};
    // The second reply holds just the first of the 40 lines, its newline included, so a player
    // left over from the first reply would show up as an extra one.
    QTest::newRow("many players, then fewer")
        << std::vector<QByteArray>{kHeader + "\\maxclients\\64\\map\\dm6\n" + many}
        << std::vector<QByteArray>{kHeader + "\\maxclients\\8\n"
                                   + many.left(many.indexOf('\n') + 1)};
    QTest::newRow("settings, then only a name")
        << std::vector<QByteArray>{kSampleReply}
        << std::vector<QByteArray>{kHeader + "\\hostname\\h\n"};
}

// Each reply is read as though it were the first: nothing of the reply
// read before it (on the same thread) is left in what it gives.
void ReplyContentTest::replyReadAfterAnotherReadsAsAlone()
{
    QFETCH(std::vector<QByteArray>, before);
    QFETCH(std::vector<QByteArray>, reply);
    ReplyContent alone;
    // A new thread has no earlier reply behind it, so this result is the reference even if the
    // reader keeps buffers per thread. The join makes sure that it is complete before it is
    // compared.
    std::thread([&] { alone = readOf(reply); }).join();
    // The result is not needed; the call is there to leave behind whatever state the reader keeps
    // on this thread.
    readOf(before);
    QVERIFY(readOf(reply) == alone);
    // The two replies must differ in what they give, or the check above could pass on leftovers of
    // the first.
    QVERIFY(!(readOf(before) == alone));
}

QTEST_APPLESS_MAIN(ReplyContentTest)
#include "tst_replycontent.moc"
