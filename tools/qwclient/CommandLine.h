// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qwclient {

// A bad command line, or why the stand-in could not join; one line.
class ClientError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stand-in's own options come before the first word that begins with
// '+' and begin with "--"; other words there (a client's "-window") are
// passed over, as a client passes over options it does not know.
struct CommandLine {
    std::vector<std::string> arguments;  // every word, for the console commands
    // --fail STATUS MESSAGE: print the message and exit with the status at
    // once, as a client without the game's files does.
    std::optional<int> failStatus;
    std::string failMessage;
    // --quit-after SECONDS: leave the server and exit 0 then.
    std::optional<int> quitAfterSeconds;
    // --print-lines N: N numbered lines on standard output at the start.
    int printLines = 0;
    bool help = false;
};

std::string usage();

// Throws ClientError for an unknown "--" option or a bad value.
CommandLine parseCommandLine(const std::vector<std::string>& words);

}  // namespace qwclient
