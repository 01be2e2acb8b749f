// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "peerfarm/ServerPlan.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

namespace peerfarm {

struct FarmOptions {
    PlanOptions plan;
    // Server i of the whole farm: on firstAddress + i / portsPerAddress,
    // port firstPort + i % portsPerAddress (firstPort 0: a port the system
    // picks). One process serves servers firstIndex to firstIndex + count - 1,
    // so a farm split over processes has the same servers wherever it is cut.
    std::uint32_t firstAddress = INADDR_LOOPBACK;  // host byte order
    int firstPort = 0;
    int portsPerAddress = 0;  // 0: every server on firstAddress
    int firstIndex = 0;
    int count = 1;
    std::string expectedFile;  // "host:port players delay answering|silent" lines
    std::string timingFile;    // a line per request, see usage()
    bool watchStdin = true;    // stop at the end of standard input
    bool help = false;
};

// Where server `index` of the farm lives (port 0: the system picks one).
sockaddr_in placeOf(const FarmOptions& options, int index);

// What the tool accepts and does, as --help prints it.
std::string usage();

// Throws FarmError for an unknown option or a bad value.
FarmOptions parseCommandLine(const std::vector<std::string>& args);

}  // namespace peerfarm
