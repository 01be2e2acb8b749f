// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/StatusReply.h"

#include "query/ReplySummary.h"

// Keeps the counters of one reply between datagrams, so that a continuation carries on from the
// counts reached so far.
void StatusReply::startQuery() { counters_ = {}; }

bool StatusReply::continues(std::string_view datagram) const
{
    return counters_.PlayerLinesBegun && ReplyScanner::isContinuation(datagram);
}

void StatusReply::receive(std::string_view datagram, ReplyView& view)
{
    if (continues(datagram)) {
        scanner_.continueReply(datagram, counters_, view);
    } else {
        // Reset before the scan, or the counts of the previous reply would run on into this one.
        counters_ = {};
        if (!datagram.empty())
            scanner_.scanReply(datagram, counters_, view);
    }
    showReplySummary(counters_, view);
}
