// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <vector>

// Through syscall(): Debian 12's <sys/pidfd.h> declares these without C
// linkage.
inline int pidfdOpen(long long pid) { return int(::syscall(SYS_pidfd_open, pid_t(pid), 0)); }
inline int pidfdSignal(int fd, int signal)
{
    return int(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0));
}

// The clients a test started, stopped when the test ends: they run in
// sessions of their own and nothing else would end them. Each is held by
// a pidfd taken right after its start, while it cannot have been reaped,
// so that no other process that gets its number later is signalled.
class LaunchedClients {
public:
    LaunchedClients() = default;
    LaunchedClients(const LaunchedClients&) = delete;
    LaunchedClients& operator=(const LaunchedClients&) = delete;
    ~LaunchedClients()
    {
        for (const int fd : fds_) {
            pidfdSignal(fd, SIGTERM);
            ::close(fd);
        }
    }

    // Before the event loop runs again (which may reap the client).
    void add(long long pid)
    {
        if (const int fd = pidfdOpen(pid); fd >= 0)
            fds_.push_back(fd);
    }

    void stopAll(int signal = SIGTERM)
    {
        for (const int fd : fds_)
            pidfdSignal(fd, signal);
    }

private:
    std::vector<int> fds_;
};
