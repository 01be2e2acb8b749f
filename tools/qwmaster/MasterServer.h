// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/MasterProtocol.h"
#include "qwmaster/ServerTable.h"
#include "udppeer/UdpPeer.h"

#include <netinet/in.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qwmaster {

// The most entries one UDP datagram holds after the list's header.
inline constexpr std::size_t kMostEntriesPerDatagram =
    (65507 - engine::kOutOfBandPrefix.size() - engine::kMasterListHeader.size())
    / engine::kMasterEntrySize;
// As many as fit in one datagram of an Ethernet frame (1,472 bytes of payload).
inline constexpr std::size_t kDefaultEntriesPerDatagram = 244;
inline constexpr std::size_t kDefaultCapacity = 65536;
inline constexpr std::chrono::seconds kDefaultExpiry{600};

struct MasterOptions {
    // The address it listens on, host order: loopback unless a test's
    // network namespace gives it another.
    std::uint32_t address = INADDR_LOOPBACK;
    std::uint16_t port = engine::kDefaultMasterPort;  // 0: a free one
    std::chrono::milliseconds expiry = kDefaultExpiry;
    std::size_t entriesPerDatagram = kDefaultEntriesPerDatagram;
    std::size_t capacity = kDefaultCapacity;
    std::vector<engine::MasterEntry> staticServers;
    bool verbose = false;  // one line on standard error per datagram, with its time
    // A line per list datagram sent: "DEPARTURE_NS CLIENT NUMBER SERVER...",
    // see usage(); empty: none.
    std::string timingFile;
};

// A master server on 127.0.0.1 (or --address): receives the heartbeats and shutdowns of game
// servers, answers their pings and the clients' requests for the list.
class MasterServer {
public:
    // Throws MasterError when the port is taken or the static servers do
    // not fit.
    explicit MasterServer(const MasterOptions& options);

    std::uint16_t port() const { return socket_.port(); }

    // Serves until stop() returns true; it is asked at least every tick.
    void serve(const std::function<bool()>& stop, std::chrono::milliseconds tick);

    // What one datagram from a sender does; the answers go out at once.
    void handle(std::string_view datagram, const sockaddr_in& from, Clock::time_point now);

private:
    void sendList(const sockaddr_in& to, Clock::time_point now);
    void heartbeat(engine::MasterEntry server, std::string_view datagram, Clock::time_point now);
    void log(const std::string& line) const;
    void logDepartures(const sockaddr_in& to, const std::vector<std::int64_t>& departures,
                       const std::vector<engine::MasterEntry>& servers);

    MasterOptions options_;
    std::ofstream timing_;
    udppeer::UdpPeer socket_;
    ServerTable table_;
    std::string buffer_;
    Clock::time_point started_;
};

// The datagrams that carry a list, entriesPerDatagram entries each (the
// last may hold fewer); one with the header alone for an empty list.
std::vector<std::string> listDatagrams(const std::vector<engine::MasterEntry>& servers,
                                       std::size_t entriesPerDatagram);

// A sender's address as a list entry.
engine::MasterEntry entryOf(const sockaddr_in& address);

}  // namespace qwmaster
