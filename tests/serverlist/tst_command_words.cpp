// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The client's command split into words as a shell would split it, with
// nothing expanded and nothing run.
#include "serverlist/CommandWords.h"

#include <QtTest>

// Runs splitCommandWords() over two tables, one of commands it must accept and one of commands it
// must refuse. Qt Test calls each slot ending in _data first and then the slot of the same name
// once for each row. An accepted command must report no problem and give exactly the listed words;
// a refused one must give no words, but a kind and a position counted from zero. The rows share no
// state, so a new case is one more row.
class CommandWordsTest : public QObject {
    Q_OBJECT
private slots:
    void wordsAsAShellReadsThem_data();
    void wordsAsAShellReadsThem();
    void refusedWithWhereAndWhy_data();
    void refusedWithWhereAndWhy();
};

void CommandWordsTest::wordsAsAShellReadsThem_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");
    const auto row = [](const char* name, const QString& command, const QStringList& words) {
        QTest::newRow(name) << command << words;
    };
    row("nothing", u""_qs, {});
    row("blanks only", u" \t "_qs, {});
    row("plain words", u"ezquake -window"_qs, {u"ezquake"_qs, u"-window"_qs});
    row("runs of blanks", u"  a \t b  "_qs, {u"a"_qs, u"b"_qs});
    row("single quotes make one word", u"'a b'"_qs, {u"a b"_qs});
    row("double quotes make one word", u"\"a b\""_qs, {u"a b"_qs});
    row("quotes join what touches them", u"a'b c'\"d\"e"_qs, {u"ab cde"_qs});
    // Empty quotes still make a word, so four words are expected here; each {} is an empty
    // QString.
    row("empty quotes are an empty word", u"a '' \"\" b"_qs, {u"a"_qs, {}, {}, u"b"_qs});
    row("a backslash keeps a blank", u"a\\ b"_qs, {u"a b"_qs});
    row("a backslash keeps a quote", u"\\'a\\\""_qs, {u"'a\""_qs});
    row("a backslash keeps an operator", u"a\\;b\\|c"_qs, {u"a;b|c"_qs});
    // A backslash and line break vanish together: inside a word they join a and b into ab, and
    // after a blank they add no empty word before c.
    row("a backslash and line break join lines", u"a\\\nb \\\n c"_qs, {u"ab"_qs, u"c"_qs});
    row("a last lone backslash stays", u"a\\"_qs, {u"a\\"_qs});
    row("single quotes keep backslashes", u"'a\\b\\'"_qs, {u"a\\b\\"_qs});
    row("double quotes keep other backslashes", u"\"a\\b\""_qs, {u"a\\b"_qs});
    row("double quotes drop the escaping ones", u"\"\\$\\`\\\"\\\\\""_qs, {u"$`\"\\"_qs});
    row("double quotes join lines", u"\"a\\\nb\""_qs, {u"ab"_qs});
    row("double quotes keep a line break", u"\"a\nb\""_qs, {u"a\nb"_qs});
    row("no variable expands", u"$HOME ${HOME} \"$HOME\""_qs,
        {u"$HOME"_qs, u"${HOME}"_qs, u"$HOME"_qs});
    row("no command substitution", u"\"$(touch owned)\" '`id`'"_qs,
        {u"$(touch owned)"_qs, u"`id`"_qs});
    row("no tilde", u"~ ~/ezquake"_qs, {u"~"_qs, u"~/ezquake"_qs});
    row("no globs or braces", u"* ?.cfg [ab] {a,b}"_qs,
        {u"*"_qs, u"?.cfg"_qs, u"[ab]"_qs, u"{a,b}"_qs});
    row("no comment", u"ezquake #1"_qs, {u"ezquake"_qs, u"#1"_qs});
    row("operators inside quotes", u"'a|b' \"c;d\" '(e)'"_qs, {u"a|b"_qs, u"c;d"_qs, u"(e)"_qs});
    row("the client's own quotes pass through", u"ezquake +name '\"Big Guy\"'"_qs,
        {u"ezquake"_qs, u"+name"_qs, u"\"Big Guy\""_qs});
}

void CommandWordsTest::wordsAsAShellReadsThem()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    const CommandWords split = splitCommandWords(command);
    QVERIFY(!split.problem);
    QCOMPARE(split.words, words);
}

void CommandWordsTest::refusedWithWhereAndWhy_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    using Kind = WordsProblem::Kind;
    const auto row = [](const char* name, const QString& command, Kind kind, int position,
                        const QString& text) {
        // The kind goes in as an int to match its column; Qt Test stops on a value whose type
        // differs from the column's, so this cast, addColumn and QFETCH change together.
        QTest::newRow(name) << command << int(kind) << position << text;
    };
    // Positions count from zero, the text from one: "ezquake " fills 0 to 7, so the quote stands
    // at 8 and is called character 9.
    row("an open single quote", u"ezquake 'a b"_qs, Kind::UnmatchedSingleQuote, 8,
        u"The command has a ' at character 9 without its closing '."_qs);
    // The backslash makes the last quote part of the word, so the quote at 2 stays open and is the
    // one reported.
    row("an open double quote", u"a \"b\\\""_qs, Kind::UnmatchedDoubleQuote, 2,
        u"The command has a \" at character 3 without its closing \"."_qs);
    row("a single quote inside double ones counts not", u"\"it's"_qs, Kind::UnmatchedDoubleQuote, 0,
        {});
    row("a pipe", u"ezquake | tee log"_qs, Kind::NeedsShell, 8,
        u"The command has | at character 9, which only a shell would read: the client is "
        "started without one. Put it in quotes to pass it on."_qs);
    row("a list", u"a;b"_qs, Kind::NeedsShell, 1, {});
    row("a redirection", u"ezquake >log"_qs, Kind::NeedsShell, 8, {});
    row("a background job", u"ezquake &"_qs, Kind::NeedsShell, 8, {});
    row("a subshell", u"(ezquake)"_qs, Kind::NeedsShell, 0, {});
    // The $ alone is plain text; the parenthesis at 1 is what needs a shell.
    row("an unquoted command substitution", u"$(id)"_qs, Kind::NeedsShell, 1, {});
    row("a second line", u"ezquake\nrm -rf x"_qs, Kind::NeedsShell, 7,
        u"The command has a line break at character 8, which only a shell would read: the "
        "client is started without one. Put it in quotes to pass it on."_qs);
}

void CommandWordsTest::refusedWithWhereAndWhy()
{
    QFETCH(QString, command);
    QFETCH(int, kind);
    QFETCH(int, position);
    QFETCH(QString, text);
    const CommandWords split = splitCommandWords(command);
    QVERIFY(split.problem);
    // A refusal hands out no words at all, not even those before the problem.
    QVERIFY(split.words.isEmpty());
    QCOMPARE(int(split.problem->kind), kind);
    QCOMPARE(split.problem->position, position);
    // Rows with an empty text check the kind and position only.
    if (!text.isEmpty())
        QCOMPARE(wordsProblemText(*split.problem), text);
}

QTEST_GUILESS_MAIN(CommandWordsTest)
#include "tst_command_words.moc"
