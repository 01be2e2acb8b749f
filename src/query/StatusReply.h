// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyCounters.h"
#include "query/ReplyScanner.h"
#include "query/ReplyView.h"
#include "query/StatusExchange.h"

#include <string_view>

// The replies of one query, as the main window hands them over.
class StatusReply {
public:
    // ByteByByte only to check the scanner's faster runs against.
    explicit StatusReply(ScanPace pace = ScanPace::Runs) : scanner_(pace) {}

    // Info pressed: a new query begins; nothing of an earlier reply counts.
    void startQuery();

    // One datagram read for the current query (possibly empty): the scan
    // runs over a non-empty one, then the summary runs. A datagram that
    // continues a split reply adds its players below those of the reply
    // so far; any other datagram, an empty one too, is a reply of its own.
    void receive(std::string_view datagram, ReplyView& view);

    // Whether receive() would take the datagram as the continuation of the
    // reply so far: its header is 0xFF 0xFF 0xFF 0xFF 'n' with no backslash
    // after it, and a reply of this query has got past its settings line.
    // Without such a reply (the first datagram, one after an empty read or
    // after a reply that ended inside its settings line) the datagram is a
    // reply of its own, whose settings line ends at its first newline.
    bool continues(std::string_view datagram) const;

private:
    ReplyScanner scanner_;
    ReplyCounters counters_;
};
