// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cmdline/StopSignals.h"
#include "cmdline/ToolMain.h"
#include "qwmaster/CommandLine.h"
#include "qwmaster/MasterError.h"
#include "qwmaster/MasterServer.h"

#include <iostream>

namespace {

using namespace std::chrono_literals;

// How long a quiet socket keeps the master from seeing a stop.
constexpr auto kStopTick = 100ms;

int run(const qwmaster::CommandLine& command)
{
    if (!cmdline::installStopSignals())
        throw qwmaster::MasterError("cannot create a pipe");
    qwmaster::MasterServer master(command.master);
    std::cout << "ready " << master.port() << std::endl;
    master.serve([&command] { return cmdline::waitForStop(command.watchStdin, 0); }, kStopTick);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return cmdline::toolMain<qwmaster::MasterError>(
        "brannix-qwmaster", argc, argv, qwmaster::parseCommandLine, qwmaster::usage(), run);
}
