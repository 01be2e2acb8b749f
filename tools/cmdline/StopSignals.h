// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <atomic>

namespace cmdline {

// SIGINT, SIGTERM and SIGHUP ask the tool to stop; SIGPIPE is ignored.
// False when the handlers could not be set up.
bool installStopSignals();

// Set once a stop signal came (the handler sets it).
const std::atomic<bool>& stopRequested();

// A descriptor that becomes readable once a stop signal came, for a tool
// that waits in its own poll loop; -1 before installStopSignals.
int stopDescriptor();

// Waits up to timeoutMs (-1: without limit) for a stop signal or, when
// watched, the end of standard input; true when the tool is to stop. Input
// that comes in the meantime is read and thrown away.
bool waitForStop(bool watchStdin, int timeoutMs);

}  // namespace cmdline
