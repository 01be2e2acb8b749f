// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/CommandLine.h"

#include "cmdline/OptionTable.h"

#include <algorithm>

namespace qwclient {
namespace {

// Reads the program's own options and keeps the whole command line for the console commands. Only
// the words before the first one that begins with '+' go through the option table, whose handlers
// write straight into the result. The usage text is built from the same table, so the two agree on
// the options.
constexpr int kMaxLines = 1000000;
constexpr int kMaxSeconds = 24 * 3600;

std::vector<std::string> optionWords(const std::vector<std::string>& words)
{
    // With no such word this is the end, and all words are options. In "--quit-after 5 +name x
    // --fail" the last word belongs to the console command and is not looked at here.
    const auto firstCommand = std::find_if(
        words.begin(), words.end(), [](const std::string& word) { return word.starts_with('+'); });
    return {words.begin(), firstCommand};
}

// The handlers hold references into the given line, so it must outlive the table.
std::vector<cmdline::Option> optionTable(CommandLine& line)
{
    return {
        {.names = {"--fail"},
         .values = {"STATUS", "MESSAGE"},
         .handle =
             [&line](const std::string& name, const std::vector<std::string>& values) {
                 // An exit status has eight bits, hence the upper bound of 255.
                 line.failStatus = cmdline::number<ClientError>(name, values[0], 0, 255);
                 line.failMessage = values[1];
             }},
        cmdline::numberOption<ClientError>("--quit-after", "SECONDS", line.quitAfterSeconds, 0,
                                           kMaxSeconds),
        cmdline::numberOption<ClientError>("--print-lines", "N", line.printLines, 0, kMaxLines),
        // -h is left to the client options, which begin with a single dash.
        cmdline::helpOption(line.help, {"--help"}),
    };
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words)
{
    CommandLine line;
    // Kept unfiltered, own options included: the console reading looks for the first '+' itself.
    line.arguments = words;
    cmdline::parseOptions<ClientError>(optionTable(line), optionWords(words),
                                       cmdline::UnknownWords::PassedOverUnlessDoubleDash);
    return line;
}

std::string usage()
{
    // Only gives the table's handlers something to refer to; no option is parsed into it.
    CommandLine shown;
    return cmdline::synopsis("brannix-qwclient", optionTable(shown),
                             {"[CLIENT OPTIONS]", "[+COMMAND ARGS...]..."})
           + "A stand-in QuakeWorld client for tests. It reads its command line as the\n"
             "clients do (joined with spaces, split at '+' into console commands, each read\n"
             "with the console's quoting), runs name, team, color, topcolor, bottomcolor,\n"
             "spectator, password and connect, and joins the server (on 127.0.0.0/8 only)\n"
             "with that user info until SIGINT, SIGTERM or SIGHUP. What it read and did goes\n"
             "to the file named by BRANNIX_QWCLIENT_RECORD.\n"
             "--fail: print MESSAGE on standard error and exit with STATUS at once.\n"
             "--quit-after: leave the server and exit 0 after SECONDS.\n"
             "--print-lines: print N numbered lines on standard output first.\n";
}

}  // namespace qwclient
