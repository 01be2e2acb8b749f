// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cmdline/StopSignals.h"
#include "cmdline/ToolMain.h"
#include "peerfarm/CommandLine.h"
#include "peerfarm/Farm.h"
#include "peerfarm/FarmError.h"

#include <iostream>

namespace {

int run(const peerfarm::FarmOptions& options)
{
    if (!cmdline::installStopSignals())
        throw peerfarm::FarmError("cannot create a pipe");
    peerfarm::Farm farm(options);
    if (!options.expectedFile.empty())
        farm.writeExpected(options.expectedFile);
    std::cout << "ready " << farm.port(0) << ' ' << farm.size() << std::endl;
    // A stop signal makes the descriptor readable, which ends the poll loop.
    farm.run(cmdline::stopDescriptor(), options.watchStdin);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return cmdline::toolMain<peerfarm::FarmError>(
        "brannix-peerfarm", argc, argv, peerfarm::parseCommandLine, peerfarm::usage(), run);
}
