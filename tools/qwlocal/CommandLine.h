// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwlocal/LocalServer.h"

#include <string>
#include <vector>

namespace qwlocal {

struct CommandLine {
    ServerOptions server;
    bool watchStdin = true;  // stop at end of standard input
    bool help = false;
};

// What the tool accepts and does, as --help prints it.
std::string usage();

// Throws QwLocalError for an unknown option or a bad value.
CommandLine parseCommandLine(const std::vector<std::string>& args);

}  // namespace qwlocal
