// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// Ctrl+C during a run: the first SIGINT is noted, so that the report can
// be finished with what is done; a second one ends the program at once.
namespace Interruption {

// Leaves SIGINT ignored when the program was started with it ignored.
void catchInterrupt();
bool interrupted();
// A descriptor that becomes readable when SIGINT is caught, for an event
// loop to notice at once; -1 before catchInterrupt() or when it is ignored.
int descriptor();

}  // namespace Interruption
