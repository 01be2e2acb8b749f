// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The tools' option parser: a sample table read from command lines, right
// and wrong, in both ways of treating unknown words; the usage line written
// from tables; and the exit code and output of a tool's main for each end.
#include "cmdline/OptionTable.h"
#include "cmdline/ToolMain.h"

#include <QStringList>
#include <QTest>

#include <sstream>
#include <stdexcept>

using cmdline::Option;
using cmdline::UnknownWords;

// Drives the option parser through a small Sample: sampleTable binds options to its fields, and
// outcome parses words into a fresh one and gives back either its fields or the error's text as
// one string to compare. The usage rows hand the same table, or small ones built on the spot, to
// synopsis. The exit code rows go through runTool, which calls toolMain with a parse and a run of
// its own while std::cout and std::cerr write to string streams. UnknownWords is declared as a
// metatype because it travels in a QTest data column.
Q_DECLARE_METATYPE(UnknownWords)

namespace {

// The parser and toolMain take the error class as a template argument. With a type of its own,
// outcome catches what the parser throws for a bad command line and lets other exceptions through.
class SampleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows set values other than these defaults, so a handler that ran shows up. sharedOptions
// gets the whole Sample: the rows expect --no-stdin to clear watchStdin and -h or --help to set
// help.
struct Sample {
    int count = 1;
    std::string name = "none";
    bool verbose = false;
    std::string pair;
    QStringList items;
    bool watchStdin = true;
    bool help = false;

    // Shows all the fields, so a row also notices an option that changed a field other than its
    // own.
    QString summary() const
    {
        // arg fills the lowest marker still left, so the calls must keep the order of the fields.
        // The call with two strings fills %4 and %5 together.
        return QStringLiteral("count=%1 name=%2 verbose=%3 pair=%4 items=%5 stdin=%6 help=%7")
            .arg(count)
            .arg(QString::fromStdString(name))
            .arg(verbose)
            .arg(QString::fromStdString(pair), items.join(u'|'))
            .arg(watchStdin)
            .arg(help);
    }
};

// The handlers hold a reference to sample, so the Sample must outlive the table and stay in place
// while the table is in use.
std::vector<Option> sampleTable(Sample& sample)
{
    // The table's own options come first and the shared ones after them, an order the usage text
    // shows: --no-stdin stands last there.
    return cmdline::joined(
        {
            cmdline::numberOption<SampleError>("--count", "N", sample.count, 1, 9),
            cmdline::textOption("--name", "NAME", sample.name),
            cmdline::switchOption({"--verbose", "-v"}, sample.verbose),
            {.names = {"--pair"},
             .values = {"A", "B"},
             .handle =
                 [&sample](auto&, const std::vector<std::string>& values) {
                     // Both words are read without a check, relying on the parser to bring as many
                     // as values lists. "--pair a b" gives "a,b", while "--pair a" is expected to
                     // end in an error.
                     sample.pair = values[0] + "," + values[1];
                 }},
            {.names = {"--item"},
             .values = {"X"},
             .handle =
                 [&sample](auto&, const std::vector<std::string>& values) {
                     // Appending is what keeps every value: x and then y show as "x|y". A second
                     // --count replaces the first instead, so 2 and then 7 leave 7.
                     sample.items.append(QString::fromStdString(values[0]));
                 },
             .repeats = true},
        },
        cmdline::sharedOptions(sample));
}

std::vector<std::string> wordsOf(const QStringList& list)
{
    std::vector<std::string> words;
    for (const QString& word : list)
        words.push_back(word.toStdString());
    return words;
}

// What the sample's parse leaves, or the error's text.
QString outcome(const QStringList& words, UnknownWords unknown)
{
    // Declared outside the try, as the fields are read after the parse and after the temporary
    // table that refers to them is gone.
    Sample sample;
    try {
        cmdline::parseOptions<SampleError>(sampleTable(sample), wordsOf(words), unknown);
    } catch (const SampleError& e) {
        // What was set before the error is dropped: for "-v --count" the row expects the message
        // alone, with no trace of verbose.
        return QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    return sample.summary();
}

// A tool's main over the sample table, with its output caught.
struct ToolRun {
    // None of the rows expects -1, so a result that was never filled in cannot pass.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Stands in for the shell and the tool: it builds argc and argv, lets toolMain parse and run, and
// returns the exit code with what was written to both streams.
ToolRun runTool(const QStringList& arguments, int runResult, bool runThrows)
{
    std::vector<std::string> words = wordsOf(QStringList{QStringLiteral("sample")} + arguments);
    // The pointers lead into the strings of words, so words must be complete before this loop and
    // unchanged until toolMain returns. Another push_back could move the strings and leave the
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    std::ostringstream out, err;
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    // No choice about unknown words is passed here, so the parser's default applies; the --colour
    // row expects that to be a refusal.
    const auto parse = [](const std::vector<std::string>& given) {
        Sample sample;
        cmdline::parseOptions<SampleError>(sampleTable(sample), given);
        return sample;
    };
    // A throw takes the place of runResult, so with runThrows set the number in the row plays no
    // part.
    const auto run = [runResult, runThrows](const Sample&) {
        if (runThrows)
            throw SampleError("could not start");
        return runResult;
    };
    ToolRun result;
    result.exitCode = cmdline::toolMain<SampleError>("sample", int(argv.size()), argv.data(), parse,
                                                     "USAGE\n", run);
    // std::cout and std::cerr outlive this function, but out and err do not. The old buffers must
    // be back before the return, or later output would go to destroyed streams.
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace

// QtTest runs each test slot once for every row that the slot of the same name with _data adds.
class CmdlineTest : public QObject {
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void writesUsage_data();
    void writesUsage();
    void exitsWithTheToolsCodes_data();
    void exitsWithTheToolsCodes();
};

void CmdlineTest::parses_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<UnknownWords>("unknown");
    QTest::addColumn<QString>("expected");
    const auto refused = UnknownWords::Refused;
    const auto passed = UnknownWords::PassedOverUnlessDoubleDash;
    const QString defaults = u"count=1 name=none verbose=0 pair= items= stdin=1 help=0"_qs;
    QTest::newRow("nothing") << QStringList{} << refused << defaults;
    QTest::newRow("a switch by its long name")
        << QStringList{u"--verbose"_qs} << refused
        << u"count=1 name=none verbose=1 pair= items= stdin=1 help=0"_qs;
    QTest::newRow("a switch by its short name")
        << QStringList{u"-v"_qs} << refused
        << u"count=1 name=none verbose=1 pair= items= stdin=1 help=0"_qs;
    QTest::newRow("the shared options")
        << QStringList{u"--no-stdin"_qs, u"-h"_qs} << refused
        << u"count=1 name=none verbose=0 pair= items= stdin=0 help=1"_qs;
    // A value is one whole word, so "a b" keeps its space.
    QTest::newRow("values, the last one kept")
        << QStringList{u"--count"_qs, u"2"_qs, u"--name"_qs, u"a b"_qs, u"--count"_qs, u"7"_qs}
        << refused << u"count=7 name=a b verbose=0 pair= items= stdin=1 help=0"_qs;
    // --help between the two items does not stop the parse: the second item is still read.
    QTest::newRow("a repeated option, each one kept")
        << QStringList{u"--item"_qs, u"x"_qs, u"--help"_qs, u"--item"_qs, u"y"_qs} << refused
        << u"count=1 name=none verbose=0 pair= items=x|y stdin=1 help=1"_qs;
    QTest::newRow("two words") << QStringList{u"--pair"_qs, u"a"_qs, u"b"_qs} << refused
                               << u"count=1 name=none verbose=0 pair=a,b items= stdin=1 help=0"_qs;
    // The word after an option that needs a value is taken as it stands. --verbose becomes the
    // name, and the switch stays at 0.
    QTest::newRow("a value that looks like an option")
        << QStringList{u"--name"_qs, u"--verbose"_qs} << refused
        << u"count=1 name=--verbose verbose=0 pair= items= stdin=1 help=0"_qs;
    QTest::newRow("a value missing")
        << QStringList{u"-v"_qs, u"--count"_qs} << refused << u"error: --count needs a value"_qs;
    QTest::newRow("the second word missing")
        << QStringList{u"--pair"_qs, u"a"_qs} << refused << u"error: --pair needs a value"_qs;
    // 10 is one past the upper end of the range given in sampleTable.
    QTest::newRow("a number out of range")
        << QStringList{u"--count"_qs, u"10"_qs} << refused
        << u"error: --count needs a number from 1 to 9, not \"10\""_qs;
    // The whole word has to be a number: 3 would be in range, but 3x is not cut down to it.
    QTest::newRow("a number with more after it")
        << QStringList{u"--count"_qs, u"3x"_qs} << refused
        << u"error: --count needs a number from 1 to 9, not \"3x\""_qs;
    QTest::newRow("an unknown option")
        << QStringList{u"--colour"_qs} << refused << u"error: unknown option --colour"_qs;
    QTest::newRow("an unknown short option")
        << QStringList{u"-x"_qs} << refused << u"error: unknown option -x"_qs;
    QTest::newRow("a word that is no option")
        << QStringList{u"-v"_qs, u"extra"_qs} << refused << u"error: unknown option extra"_qs;
    // The first x is the value of --name; the second stands where an option is expected and is
    // refused.
    QTest::newRow("the value of an option is not a name")
        << QStringList{u"--name"_qs, u"x"_qs, u"x"_qs} << refused << u"error: unknown option x"_qs;
    // -window and extra are skipped, yet --count between them still takes its 2, and -h still acts
    // although it has a single dash.
    QTest::newRow("other words passed over")
        << QStringList{u"-window"_qs, u"--count"_qs, u"2"_qs, u"extra"_qs, u"-h"_qs} << passed
        << u"count=2 name=none verbose=0 pair= items= stdin=1 help=1"_qs;
    // -window comes first and is passed over, so the error shows that the parse went on to the
    // next word.
    QTest::newRow("an unknown double-dash word still refused")
        << QStringList{u"-window"_qs, u"--colour"_qs} << passed
        << u"error: unknown option --colour"_qs;
    QTest::newRow("a value still needed when passing over")
        << QStringList{u"--count"_qs} << passed << u"error: --count needs a value"_qs;
}

void CmdlineTest::parses()
{
    QFETCH(QStringList, words);
    QFETCH(UnknownWords, unknown);
    QFETCH(QString, expected);
    QCOMPARE(outcome(words, unknown), expected);
}

void CmdlineTest::writesUsage_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("expected");
    // The first line is 78 characters long; a space and [--no-stdin] would make it 91. The next
    // line is indented by 14, the length of "usage: sample ", so that the options line up.
    QTest::newRow("the sample: switches, two words, repeats; help left out")
        << 0
        << u"usage: sample [--count N] [--name NAME] [--verbose] [--pair A B] [--item X...]\n"
           "              [--no-stdin]\n"_qs;
    QTest::newRow("choices, and operands after the options")
        << 1 << u"usage: choosy [--players N | --player NAME... | --none] [--last] WORDS...\n"_qs;
    // The first line comes to 80 characters: 12 for "usage: wide ", 46 for the first option, a
    // space, and 21 for the second. [--c] has to go below.
    QTest::newRow("a line as long as it may be, then a new one")
        << 2
        << u"usage: wide [--aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa X] [--bbbbbbbbbbbbbbbbb]\n"
           "            [--c]\n"_qs;
    // With its 79 characters the option would bring the line to 91. It stays after the name all
    // the same, and the next option starts a new line.
    QTest::newRow("an option longer than a line, kept after the name")
        << 3
        << u"usage: long "
           u"[--ddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd]\n"
           "            [--e]\n"_qs;
}

void CmdlineTest::writesUsage()
{
    QFETCH(int, table);
    QFETCH(QString, expected);
    Sample sample;
    // switchOption needs a bool to bind to. No command line is parsed here, so its value does not
    // matter.
    bool unused = false;
    const auto flag = [&unused](std::string name) {
        return cmdline::switchOption({std::move(name)}, unused);
    };
    std::string text;
    if (table == 0) {
        text = cmdline::synopsis("sample", sampleTable(sample));
    } else if (table == 1) {
        std::vector<Option> choices{cmdline::textOption("--players", "N", sample.name),
                                    cmdline::textOption("--player", "NAME", sample.name),
                                    flag("--none"), flag("--last")};
        // orPrevious puts an option into the brackets of the one before it, so the first three
        // share a pair and --last gets its own. repeats adds the dots after NAME.
        choices[1].repeats = choices[1].orPrevious = choices[2].orPrevious = true;
        text = cmdline::synopsis("choosy", choices, {"WORDS..."});
    } else if (table == 2) {
        text = cmdline::synopsis(
            "wide", {cmdline::textOption("--" + std::string(40, 'a'), "X", sample.name),
                     flag("--" + std::string(17, 'b')), flag("--c")});
    } else {
        text = cmdline::synopsis("long", {flag("--" + std::string(75, 'd')), flag("--e")});
    }
    QCOMPARE(QString::fromStdString(text), expected);
}

// The rows expect 0 for help, 2 with message and usage when the parse throws, 1 with the message
// alone when the run throws, and otherwise the number the run returned.
void CmdlineTest::exitsWithTheToolsCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("runResult");
    QTest::addColumn<bool>("runThrows");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("runs") << QStringList{u"-v"_qs} << 0 << false << 0 << QString() << QString();
    QTest::newRow("the run's own code")
        << QStringList{} << 5 << false << 5 << QString() << QString();
    // The run is set to throw as a trap: had it been called, the code would be 1 with a message,
    // not 0.
    QTest::newRow("help, without running")
        << QStringList{u"--help"_qs} << 0 << true << 0 << u"USAGE\n"_qs << QString();
    QTest::newRow("a bad command line, with the usage")
        << QStringList{u"--colour"_qs} << 0 << false << 2 << QString()
        << u"sample: unknown option --colour\nUSAGE\n"_qs;
    // -h comes before the bad --count, but the error wins: the usage goes to the error stream and
    // the output stays empty.
    QTest::newRow("a bad command line with help")
        << QStringList{u"-h"_qs, u"--count"_qs} << 0 << false << 2 << QString()
        << u"sample: --count needs a value\nUSAGE\n"_qs;
    QTest::newRow("the run fails")
        << QStringList{} << 0 << true << 1 << QString() << u"sample: could not start\n"_qs;
}

void CmdlineTest::exitsWithTheToolsCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, runResult);
    QFETCH(bool, runThrows);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const ToolRun run = runTool(arguments, runResult, runThrows);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(QString::fromStdString(run.out), out);
    QCOMPARE(QString::fromStdString(run.err), err);
}

// The test class stands in a .cpp file, so moc's output for Q_OBJECT has to be included after it.
QTEST_GUILESS_MAIN(CmdlineTest)
#include "tst_cmdline.moc"
