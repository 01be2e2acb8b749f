// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyCounters.h"
#include "query/ReplyView.h"

// Finishes the window after a datagram: fallback captions, the server name
// and totals shown, the inputs enabled, the player rows cut down to the
// maximum, the title marked and the totals written.
void showReplySummary(const ReplyCounters& counters, ReplyView& view);
