// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/CommandLine.h"
#include "qwlocal/LocalServer.h"
#include "qwlocal/QwLocalError.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>

namespace {

std::atomic<bool> stopRequested{false};
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int)
{
    stopRequested = true;
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(wakePipe[1], &byte, 1);
}

void installSignalHandlers()
{
    if (::pipe(wakePipe) != 0)
        throw qwlocal::QwLocalError("cannot create a pipe");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(s, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

// Returns at a stop signal, or at the end of standard input when watched.
void waitForStop(bool watchStdin)
{
    char buffer[256];
    while (!stopRequested) {
        pollfd fds[2] = {{wakePipe[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, watchStdin ? 2 : 1, -1) < 0 && errno != EINTR)
            return;
        if (watchStdin && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
            && ::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            return;
    }
}

int run(const qwlocal::CommandLine& command)
{
    installSignalHandlers();
    qwlocal::ServerOptions options = command.server;
    options.cancel = &stopRequested;
    qwlocal::LocalServer server(options);
    std::cout << "ready " << server.port() << std::endl;
    waitForStop(command.watchStdin);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qwlocal::CommandLine command;
    try {
        command = qwlocal::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const qwlocal::QwLocalError& e) {
        std::cerr << "brannix-qwlocal: " << e.what() << "\n" << qwlocal::usage();
        return 2;
    }
    if (command.help) {
        std::cout << qwlocal::usage();
        return 0;
    }
    try {
        return run(command);
    } catch (const qwlocal::QwLocalError& e) {
        std::cerr << "brannix-qwlocal: " << e.what() << std::endl;
        return 1;
    }
}
