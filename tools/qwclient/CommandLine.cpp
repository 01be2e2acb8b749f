// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/CommandLine.h"

#include "cmdline/OptionValues.h"
#include "cmdline/ToolMain.h"

#include <algorithm>

namespace qwclient {
namespace {

constexpr int kMaxLines = 1000000;
constexpr int kMaxSeconds = 24 * 3600;

std::vector<std::string> optionWords(const std::vector<std::string>& words)
{
    const auto firstCommand = std::find_if(
        words.begin(), words.end(), [](const std::string& word) { return word.starts_with('+'); });
    return {words.begin(), firstCommand};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& words)
{
    CommandLine line;
    line.arguments = words;
    cmdline::Arguments<ClientError> options(optionWords(words));
    while (!options.done()) {
        const std::string& name = options.next();
        if (name == "--fail") {
            line.failStatus = cmdline::number<ClientError>(name, options.value(name), 0, 255);
            line.failMessage = options.value(name);
        } else if (name == "--quit-after") {
            line.quitAfterSeconds =
                cmdline::number<ClientError>(name, options.value(name), 0, kMaxSeconds);
        } else if (name == "--print-lines") {
            line.printLines = cmdline::number<ClientError>(name, options.value(name), 0, kMaxLines);
        } else if (name == "--help") {
            line.help = true;
        } else if (name.starts_with("--")) {
            throw ClientError("unknown option " + name);
        }
    }
    return line;
}

std::string usage()
{
    return "usage: brannix-qwclient [--fail STATUS MESSAGE] [--quit-after SECONDS]\n"
           "                        [--print-lines N] [CLIENT OPTIONS] [+COMMAND ARGS...]...\n"
           "A stand-in QuakeWorld client for tests. It reads its command line as the\n"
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
