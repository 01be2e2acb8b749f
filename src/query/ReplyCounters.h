// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the totals show a player maximum that is not known.
inline constexpr std::string_view kUnknownMaximum{"??"};

// Where the reply stands with one settings key that the window shows.
enum class Pending : std::uint8_t {
    Absent,     // the key has not appeared
    ValueNext,  // the key was the last field: the next field is its value
    ValueRead,  // a value was read (a later key field awaits the next one again)
};

// What the scan of a reply leaves for the summary. A reply split over
// several datagrams keeps one set of counters: its continuations add
// players to it.
struct ReplyCounters {
    Pending PendingHostname = Pending::Absent;
    Pending PendingMap = Pending::Absent;
    Pending PendingTimelimit = Pending::Absent;
    Pending PendingFraglimit = Pending::Absent;
    Pending PendingMaxClients = Pending::Absent;

    // Player lines completed, over all datagrams of the reply.
    std::uint8_t PlayerCount = 0;

    // The settings line has ended, so the reply's player lines have begun
    // and a further datagram can continue them.
    bool PlayerLinesBegun = false;

    // The server's player maximum, when the reply gave one: a value with
    // leading digits that is not negative. Without it nothing is clamped
    // and the server never shows as full.
    std::optional<std::int32_t> MaxClients;
    std::string MaxClientsText;
};
