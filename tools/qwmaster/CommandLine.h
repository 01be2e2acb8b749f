// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwmaster/MasterServer.h"

#include <string>
#include <vector>

namespace qwmaster {

struct CommandLine {
    MasterOptions master;
    bool watchStdin = true;  // stop at end of standard input
    bool help = false;
};

// What the tool accepts and does, as --help prints it.
std::string usage();

// Throws MasterError for an unknown option, a bad value or an unreadable list.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace qwmaster
