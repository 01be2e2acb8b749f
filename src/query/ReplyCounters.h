#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the scan of a reply leaves for the summary. A reply split over
// several datagrams keeps one set of counters: its continuations add
// players to it.
struct ReplyCounters {
    // 0: the key never appeared; 2: its value is the next settings field;
    // 1: a value was taken. The server name is 1 while its value is awaited.
    std::uint8_t PendingHostname = 0;
    std::uint8_t PendingMap = 0;
    std::uint8_t PendingTimelimit = 0;
    std::uint8_t PendingFraglimit = 0;
    std::uint8_t PendingMaxClients = 0;

    // Player lines completed, over all datagrams of the reply.
    std::uint8_t PlayerCount = 0;

    // The settings line has ended, so the reply's player lines have begun
    // and a further datagram can continue them.
    bool PlayerLinesBegun = false;

    // The server's player maximum, when the reply told one: a value with
    // leading digits that is not negative. Without it nothing is clamped
    // and the server never shows as full.
    std::optional<std::int32_t> MaxClients;
    std::string MaxClientsText;
};
