// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "peerfarm/ServerPlan.h"

#include <string>
#include <vector>

namespace peerfarm {

struct FarmOptions {
    PlanOptions plan;
    int firstPort = 0;  // 0: each server on a port the system picks
    int count = 1;
    std::string expectedFile;  // where to write "host:port players" lines
    bool watchStdin = true;    // stop at the end of standard input
    bool help = false;
};

// What the tool takes and does, as --help prints it.
std::string usage();

// Throws FarmError for an unknown option or a bad value.
FarmOptions parseCommandLine(const std::vector<std::string>& args);

}  // namespace peerfarm
