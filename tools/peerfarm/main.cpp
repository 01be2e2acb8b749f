// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/CommandLine.h"
#include "peerfarm/Farm.h"
#include "peerfarm/FarmError.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>

namespace {

int stopPipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(stopPipe[1], &byte, 1);
}

// A stop signal makes the pipe readable, which ends the farm's poll loop.
int stopSignalsPipe()
{
    if (::pipe(stopPipe) != 0)
        throw peerfarm::FarmError("cannot create a pipe");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return stopPipe[0];
}

int run(const peerfarm::FarmOptions& options)
{
    const int stopFd = stopSignalsPipe();
    peerfarm::Farm farm(options);
    if (!options.expectedFile.empty())
        farm.writeExpected(options.expectedFile);
    std::cout << "ready " << farm.port(0) << ' ' << farm.size() << std::endl;
    farm.run(stopFd, options.watchStdin);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    peerfarm::FarmOptions options;
    try {
        options = peerfarm::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const peerfarm::FarmError& e) {
        std::cerr << "brannix-peerfarm: " << e.what() << "\n" << peerfarm::usage();
        return 2;
    }
    if (options.help) {
        std::cout << peerfarm::usage();
        return 0;
    }
    try {
        return run(options);
    } catch (const peerfarm::FarmError& e) {
        std::cerr << "brannix-peerfarm: " << e.what() << std::endl;
        return 1;
    }
}
