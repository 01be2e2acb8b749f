// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Who is a friend: the names of friends.txt against players' names in both
// readings, the file read as every list of the program is, and "Add to
// Friends", which writes only a file it read whole.
#include "serverlist/FriendList.h"
#include "serverlist/Rows.h"
#include "support/Deadline.h"
#include "support/OddFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ranger in the game's second colour: every byte with its high bit set.
const QByteArray kRangerSecondColour("\xd2\xe1\xee\xe7\xe5\xf2");
// The same six bytes read as code page characters, whose numbers equal the bytes. Clearing the
// high bit gives the other reading: 0xd2 becomes 0x52, an R, and the whole becomes Ranger.
const QString kRangerSecondColourCodePage = QStringLiteral("\u00d2\u00e1\u00ee\u00e7\u00e5\u00f2");
// [KT]Ranger with the game's gold brackets.
const QByteArray kBracketedRanger("\x10KT\x11Ranger");
// Stands in the "after" column for "the same as before"; adding() swaps it for the row's first
// bytes, and it is never written to a file.
const QByteArray kUnchanged("(unchanged)");
// Stands for no file at all, both ways: put() writes nothing for it and bytes() returns it when
// the file does not open. A test can so compare "still missing" like any other contents.
const QByteArray kMissing("(missing)");

// A temporary folder of its own for each test run, removed with the object. It is declared before
// the FriendList that uses its path, and so outlives it.
class Folder {
public:
    QString file() const { return dir_.filePath(QLatin1String(kFriendsFile)); }

    void put(const QByteArray& bytes) const
    {
        if (bytes == kMissing)
            return;
        QFile out(file());
        // A failed or short write ends the whole program: a QVERIFY here would return from put()
        // only, and the test would go on with the wrong file.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(file()));
    }

    QByteArray bytes() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : kMissing;
    }

private:
    QTemporaryDir dir_;
};

// Numbered names, one a line, so that no two are equal: manyNames(2) gives player0 and player1,
// each with CR LF.
QByteArray manyNames(int count)
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes += "player" + QByteArray::number(n) + "\r\n";
    return bytes;
}

}  // namespace

// Apart from matching(), which needs no file, the tests go through a FriendList on a file in a
// Folder of their own, so they can run in any order or alone.
class FriendsTest : public QObject {
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void reading_data();
    void reading();
    void oddFileIsNeitherReadNorWritten_data();
    void oddFileIsNeitherReadNorWritten();
    void adding_data();
    void adding();
    void addingKeepsAnotherProgramsChange();
    void matchingPlayerInfo();
};

void FriendsTest::matching_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("player");
    // QFETCH declares a variable with the column's name, and friend is a C++ keyword, hence the
    // underscore.
    QTest::addColumn<bool>("friend_");
    const QString ranger = QStringLiteral("Ranger");
    // A player matches if either reading of the name does, letter case aside. In the game's
    // reading 0x10 and 0x11 are brackets and 0x13 is the digit 1, so "\x10KT\x11Ranger" is found
    // by [kt]ranger. A name is a part only with a star at both ends and text between them: *ange*
    // finds xRangerx, while *Ranger is a plain name that starts with a star.
    const struct {
        const char* tag;
        QStringList names;
        QByteArray player;
        bool isFriend;
    } table[] = {
        {"same name", {ranger}, "Ranger", true},
        {"other case", {QStringLiteral("rANGER")}, "RaNgEr", true},
        {"a longer name is another", {ranger}, "Ranger2", false},
        {"a shorter name is another", {ranger}, "Range", false},
        {"part inside", {QStringLiteral("*ange*")}, "xRangerx", true},
        {"part in another case", {QStringLiteral("*ANGE*")}, "ranger", true},
        {"part that is not there", {QStringLiteral("*bob*")}, "Ranger", false},
        {"part is the whole name", {QStringLiteral("*ranger*")}, "Ranger", true},
        {"second colour, the game's reading",
         {QStringLiteral("ranger")},
         kRangerSecondColour,
         true},
        {"second colour, the code page as sent",
         {kRangerSecondColourCodePage},
         kRangerSecondColour,
         true},
        {"second colour, code page in another case",
         {kRangerSecondColourCodePage.toLower()},
         kRangerSecondColour,
         true},
        {"second colour, part in the game's reading",
         {QStringLiteral("*ANG*")},
         kRangerSecondColour,
         true},
        {"gold brackets read by the game", {QStringLiteral("[kt]ranger")}, kBracketedRanger, true},
        {"gold brackets, part", {QStringLiteral("*[KT]*")}, kBracketedRanger, true},
        {"a gold bracket is a bracket in a part", {QStringLiteral("*]R*")}, "\x10KT\x11R", true},
        {"gold digit", {QStringLiteral("Player1")}, "Player\x13", true},
        {"player's spaces and tabs do not count", {ranger}, "  Ranger\t", true},
        {"a star alone matches no one", {QStringLiteral("*")}, "Ranger", false},
        {"two stars match no one", {QStringLiteral("**")}, "Ranger", false},
        {"one star is part of the name", {QStringLiteral("*Ranger")}, "*ranger", true},
        {"one star is not a part", {QStringLiteral("*Ranger")}, "xRanger", false},
        {"a star inside a part is a star", {QStringLiteral("*a*b*")}, "xA*Bx", true},
        {"a star inside a part is no wildcard", {QStringLiteral("*a*b*")}, "xAyBx", false},
        {"empty player name", {QStringLiteral("*a*")}, "", false},
        {"player of blanks", {QStringLiteral("* *")}, "   ", false},
        {"no friends", {}, "Ranger", false},
        {"among others", {QStringLiteral("bob"), QStringLiteral("*zz*"), ranger}, "ranger", true},
    };
    for (const auto& row : table)
        QTest::newRow(row.tag) << row.names << row.player << row.isFriend;
}

void FriendsTest::matching()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, player);
    QFETCH(bool, friend_);
    // The matcher is built from the names directly, so a failure here lies in the matching and not
    // in how the file is read.
    QCOMPARE(FriendMatcher(names).matches(player), friend_);
}

void FriendsTest::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");
    // Only the end of the message, as the file's path comes before it; empty where the file must
    // load without a problem.
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing: no friends yet") << kMissing << QStringList() << QString();
    QTest::newRow("empty") << QByteArray() << QStringList() << QString();
    QTest::newRow("comments, blank lines, blanks around")
        << QByteArray("# my friends\r\n\r\n  Ranger \r\n\t*bob*\t\n   \n#Sarge\n")
        << QStringList{QStringLiteral("Ranger"), QStringLiteral("*bob*")} << QString();
    // A lone CR ends a line too, and the last name counts without a line end.
    QTest::newRow("last line without its end, CR alone")
        << QByteArray("a\rb") << QStringList{QStringLiteral("a"), QStringLiteral("b")} << QString();
    QTest::newRow("code page bytes")
        << QByteArray("\xd2\xe1\xee\r\n") << QStringList{QStringLiteral("\u00d2\u00e1\u00ee")}
        << QString();
    QTest::newRow("zero byte on line 2")
        << QByteArray("a\r\nb\0c\r\nd\r\n", 11)
        << QStringList{QStringLiteral("a"), QStringLiteral("b")}
        << QStringLiteral("has a zero byte on line 2; only the names before it are used");
    // One name over the limit. Only the first name is listed here; reading() checks the number of
    // the others against kMaxFriends.
    QTest::newRow("over the limit")
        << manyNames(int(kMaxFriends) + 1) << QStringList{QStringLiteral("player0")}
        << QStringLiteral("has more than 1,000 names; only the first "
                          "1,000 are used");
}

void FriendsTest::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QFETCH(QString, problem);
    const Folder folder;
    folder.put(bytes);
    FriendList list(folder.file());
    const QString problemText = list.load();
    if (problem.isEmpty()) {
        QCOMPARE(problemText, QString());
        QCOMPARE(list.names(), names);
    } else {
        QVERIFY2(problemText.startsWith(folder.file()) && problemText.endsWith(problem),
                 qPrintable(problemText));
        QCOMPARE(list.names().first(), names.first());  // what stands before is used
        // The row with the zero byte meets the first condition with its two names, the row over
        // the limit the second.
        QVERIFY(list.names().size() == names.size() || list.names().size() == kMaxFriends);
    }
    // Each plain name must match a player of that very name. toLatin1() turns it back into the
    // bytes a player would send, which fits the characters used in these rows; names that start
    // with a star may be parts and are let through.
    for (const QString& name : list.names())
        QVERIFY(list.isFriend(name.toLatin1()) || name.startsWith(u'*'));
}

void FriendsTest::oddFileIsNeitherReadNorWritten_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("problem");
    // Each string is both the row's name and the order to putInstead() for what to place at the
    // path.
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing << QStringLiteral("is not a regular file");
    for (const QString& thing : OddFiles::tooLarge())
        QTest::newRow(qPrintable(thing)) << thing << QStringLiteral("is larger than 16 MiB");
    // A link that loops leads to no file whose kind or size could be judged, so the plain read
    // failure is expected.
    QTest::newRow("link to itself") << "link to itself" << QStringLiteral("Cannot read");
}

void FriendsTest::oddFileIsNeitherReadNorWritten()
{
    QFETCH(QString, thing);
    QFETCH(QString, problem);
    const Folder folder;
    OddFiles::putInstead(folder.file(), thing);
    // Taken before the list touches the path, for the comparison at the end.
    const QString before = OddFiles::kindOf(folder.file());
    FriendList list(folder.file());
    // Made before load() and alive to the end of the test, so that add() falls under it as well.
    // Opening a named pipe that has no writer, for one, would block.
    const Deadline deadline(Deadline::kGenerous, "reading friends.txt that is no regular file");
    const QString problemText = list.load();
    QVERIFY2(problemText.contains(problem), qPrintable(problemText));
    QVERIFY(list.names().isEmpty());
    // After the failed load the list is empty, but add() must not take that for an empty file and
    // write a new one in its place.
    const FriendList::AddResult added = list.add("Ranger");
    QCOMPARE(added.outcome, FriendList::Added::Refused);
    // The refusal repeats the cause that load() gave and adds that nothing was written.
    QVERIFY2(added.problem.contains(problem) && added.problem.endsWith(u"; it was left as it is"),
             qPrintable(added.problem));
    // Compares the kind of thing at the path: a regular file put in its place would show here.
    QCOMPARE(OddFiles::kindOf(folder.file()), before);
}

void FriendsTest::adding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("player");
    QTest::addColumn<FriendList::Added>("outcome");
    QTest::addColumn<QByteArray>("after");
    using A = FriendList::Added;
    QTest::newRow("to a missing file")
        << kMissing << QByteArray("Ranger") << A::Added << QByteArray("Ranger\r\n");
    // The line end that bob lacks is written first, or the file would end in bobRanger. The
    // earlier LF line ends stay as they were.
    QTest::newRow("after comments and a last line without its end")
        << QByteArray("# mine\n\nbob") << QByteArray("Ranger") << A::Added
        << QByteArray("# mine\n\nbob\r\nRanger\r\n");
    // The bracket bytes 0x10 and 0x11 are control characters in a text file, so the name is
    // written as the game shows it.
    QTest::newRow("gold brackets in the game's reading")
        << QByteArray() << kBracketedRanger << A::Added << QByteArray("[KT]Ranger\r\n");
    // The dot 0x05 is written as 0x95, the bullet of code page 1252.
    QTest::newRow("a game dot in the game's reading")
        << QByteArray() << QByteArray("Ran\x05ger") << A::Added << QByteArray("Ran\x95ger\r\n");
    // All six bytes are printable in code page 1252, so they are kept and not turned into plain
    // Ranger.
    QTest::newRow("second colour as sent")
        << QByteArray() << kRangerSecondColour << A::Added << kRangerSecondColour + "\r\n";
    // Code page 1252 has no character for 0x81, so the name is written in the game's reading,
    // where that byte becomes #.
    QTest::newRow("a byte 1252 leaves undefined, in the game's reading")
        << QByteArray() << QByteArray("R\x81x") << A::Added << QByteArray("R#x\r\n");
    // Written as sent, this name would make two lines and so two friends; each break becomes a #
    // and the name stays on one line.
    QTest::newRow("line breaks in a name read by the game")
        << QByteArray() << QByteArray("a\r\nb") << A::Added << QByteArray("a##b\r\n");
    QTest::newRow("blanks around trimmed")
        << QByteArray() << QByteArray("  Ranger \t") << A::Added << QByteArray("Ranger\r\n");
    QTest::newRow("already a friend by a part")
        << QByteArray("*ang*\r\n") << QByteArray("Ranger") << A::AlreadyFriend << kUnchanged;
    QTest::newRow("already a friend in the game's reading")
        << QByteArray("ranger\r\n") << kRangerSecondColour << A::AlreadyFriend << kUnchanged;
    QTest::newRow("a comment is no name")
        << kMissing << QByteArray("#1 Ranger") << A::Unwritable << kUnchanged;
    // Byte 0x01 reads as #, so the written line would start like a comment and be skipped at the
    // next reading. The name is turned down instead.
    QTest::newRow("a game character that reads as a comment") << kMissing
                                                              << QByteArray("\x01"
                                                                            "Ranger")
                                                              << A::Unwritable << kUnchanged;
    QTest::newRow("blanks only") << kMissing << QByteArray("  \t") << A::Unwritable << kUnchanged;
    QTest::newRow("a star alone would match everyone")
        << kMissing << QByteArray("*") << A::Unwritable << kUnchanged;
    // Seven bytes, with the length given for the zero byte's sake. The names after it were not
    // read, so the file must not be written.
    QTest::newRow("a zero byte: not read whole")
        << QByteArray("a\r\n\0b\r\n", 7) << QByteArray("Ranger") << A::Refused << kUnchanged;
    // The file holds as many names as are used; one more would be written but not read back.
    QTest::newRow("a full list") << manyNames(int(kMaxFriends)) << QByteArray("Ranger")
                                 << A::Refused << kUnchanged;
}

void FriendsTest::adding()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, player);
    QFETCH(FriendList::Added, outcome);
    QFETCH(QByteArray, after);
    const Folder folder;
    folder.put(before);
    FriendList list(folder.file());
    // The result is left aside because the row with the zero byte has a problem here by design;
    // what counts is how add() answers.
    list.load();
    const FriendList::AddResult added = list.add(player);
    QCOMPARE(added.outcome, outcome);
    // Only a refusal carries a text. An unwritable name is told by its outcome alone.
    QCOMPARE(added.problem.isEmpty(), outcome != FriendList::Added::Refused);
    // For a row that starts without a file, kUnchanged becomes kMissing, so this also checks that
    // add() created none.
    QCOMPARE(folder.bytes(), after == kUnchanged ? before : after);
    // In these two cases the player did not become a friend, so there is nothing more to look up.
    if (outcome == FriendList::Added::Refused || outcome == FriendList::Added::Unwritable)
        return;
    QVERIFY(list.isFriend(player));
    // A second list, read from the disk, shows that the written form finds the same player again:
    // [KT]Ranger in the file must match the bytes with the gold brackets.
    FriendList readAgain(folder.file());
    QCOMPARE(readAgain.load(), QString());
    QVERIFY(readAgain.isFriend(player));
}

void FriendsTest::addingKeepsAnotherProgramsChange()
{
    const Folder folder;
    folder.put("bob\r\n");
    FriendList list(folder.file());
    list.load();
    // The file changes behind the loaded list, which still knows only bob. There is no second
    // load() on purpose: add() has to take in the change by itself.
    folder.put("bob\r\n# Sarge left\r\n*arge*\r\n");
    // Only the new *arge* covers this name, so the answer shows that add() looked at the file and
    // not just at its names in memory.
    QCOMPARE(list.add("Sarge Lee").outcome, FriendList::Added::AlreadyFriend);
    QCOMPARE(list.add("Ranger").outcome, FriendList::Added::Added);
    // The other program's comment and name stay, with the new name after them; writing out the old
    // list would have lost both.
    QCOMPARE(folder.bytes(), QByteArray("bob\r\n# Sarge left\r\n*arge*\r\nRanger\r\n"));
    // The list in memory has followed the file, in the file's order and without the comment.
    QCOMPARE(list.names(), (QStringList{QStringLiteral("bob"), QStringLiteral("*arge*"),
                                        QStringLiteral("Ranger")}));
}

void FriendsTest::matchingPlayerInfo()
{
    const Folder folder;
    folder.put("ranger\r\n");
    FriendList list(folder.file());
    list.load();
    // isFriend() gets what player() returns here instead of bare bytes, and must still find ranger
    // in the second colour. The name below makes sure that it does not simply accept everyone.
    QVERIFY(list.isFriend(player(kRangerSecondColour)));
    QVERIFY(!list.isFriend(player("Sarge")));
}

// Supplies main() with an application object that needs no display. The moc file is included below
// because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(FriendsTest)
#include "tst_friends.moc"
