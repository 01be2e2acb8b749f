// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyCounters.h"
#include "query/ReplyView.h"
#include "query/StatusExchange.h"

#include <array>
#include <cstddef>
#include <string_view>

// Runs: ordinary bytes are copied a run at a time (the same result, faster).
// ByteByByte: every byte takes all its steps, for comparing the two.
enum class ScanPace { Runs, ByteByByte };

// Cuts a status reply into the settings grid, the labels and the player
// grid, byte by byte, writing to the view as it goes.
class ReplyScanner {
public:
    // Highest index of the field and token buffers.
    static constexpr std::size_t kBufferLast = 6000;

    explicit ReplyScanner(ScanPace pace = ScanPace::Runs);

    // A datagram that begins a reply: its settings line, then its players.
    // `counters` should hold their start values; afterwards their
    // PlayerLinesBegun says whether the scan got past the settings line.
    void scanReply(std::string_view datagram, ReplyCounters& counters, ReplyView& view);

    // A datagram that carries further player lines of the reply right after
    // its five header bytes; they are appended below the players counted.
    void continueReply(std::string_view datagram, ReplyCounters& counters, ReplyView& view);

    // Whether a datagram is the continuation of a split reply: the header
    // 0xFF 0xFF 0xFF 0xFF 'n' not followed by a backslash.
    static bool isContinuation(std::string_view datagram);
    static constexpr std::size_t kReplyHeaderBytes = kReplyHeader.size();
    // Whether a datagram begins with that header: a reply's first datagram
    // or its continuation, and nothing else a server may send.
    static bool hasReplyHeader(std::string_view datagram);

    using Buffer = std::array<char, kBufferLast + 1>;

private:
    ScanPace pace_;
    Buffer fieldBuffer_;
    Buffer tokenBuffer_;
};
