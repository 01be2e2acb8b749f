// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cmdline/StopSignals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace cmdline {
namespace {

// A stop signal sets a flag and writes a byte to a pipe, so code that checks the flag and code
// blocked in poll both notice it. The byte is not read here, so the pipe stays readable.
std::atomic<bool> stopFlag{false};
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    stopFlag = true;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(wakePipe[1], &byte, 1);
}

}  // namespace

bool installStopSignals()
{
    // Made before the handlers are installed, so that they have a descriptor to write to.
    if (::pipe(wakePipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return true;
}

const std::atomic<bool>& stopRequested() { return stopFlag; }

int stopDescriptor() { return wakePipe[0]; }

bool waitForStop(bool watchStdin, int timeoutMs)
{
    if (stopFlag)
        return true;
    pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = ::poll(fds, watchStdin ? 2 : 1, timeoutMs);
    // An interrupted poll is no failure: stopFlag below tells whether a stop signal came. Other
    // errors end the wait.
    if (ready < 0 && errno != EINTR)
        return true;
    char buffer[256];
    if (ready > 0 && watchStdin && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
        && ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
        return true;
    return stopFlag;
}

}  // namespace cmdline
