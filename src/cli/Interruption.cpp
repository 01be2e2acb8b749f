// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/Interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t caught = 0;

void noteInterrupt(int) { caught = 1; }

}  // namespace

namespace Interruption {

void catchInterrupt()
{
    struct sigaction old {};
    if (::sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
        return;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a wait ends at once. The handler is reset by the first
    // signal, so that a second one ends the program.
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, nullptr);
}

bool interrupted() { return caught != 0; }

}  // namespace Interruption
