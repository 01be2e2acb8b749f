// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cmdline/StopSignals.h"
#include "cmdline/ToolMain.h"
#include "qwlocal/CommandLine.h"
#include "qwlocal/LocalServer.h"
#include "qwlocal/QwLocalError.h"

#include <iostream>

namespace {

// Runs one local server from start to stop and announces its port once it is ready. The stop
// signals are installed first, so that a stop during the start can reach the constructor through
// options.cancel. Leaving run() destroys the server.
int run(const qwlocal::CommandLine& command)
{
    if (!cmdline::installStopSignals())
        throw qwlocal::QwLocalError("cannot create a pipe");
    qwlocal::ServerOptions options = command.server;
    options.cancel = &cmdline::stopRequested();
    qwlocal::LocalServer server(options);
    // endl flushes, so a parent reading through a pipe sees the line at once.
    std::cout << "ready " << server.port() << std::endl;
    while (!cmdline::waitForStop(command.watchStdin, -1)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return cmdline::toolMain<qwlocal::QwLocalError>(
        "brannix-qwlocal", argc, argv, qwlocal::parseCommandLine, qwlocal::usage(), run);
}
