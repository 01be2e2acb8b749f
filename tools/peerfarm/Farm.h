// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "peerfarm/CommandLine.h"
#include "peerfarm/ServerPlan.h"
#include "udppeer/UdpPeer.h"

#include <netinet/in.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <queue>
#include <string>
#include <vector>

namespace peerfarm {

// Many made-up QuakeWorld servers on 127.0.0.1, one UDP socket each, served
// by one poll loop: a status request is answered after the server's delay
// from a queue of replies ordered by when they are due.
class Farm {
public:
    // Binds every socket; throws FarmError when one cannot be had.
    explicit Farm(const FarmOptions& options);

    std::size_t size() const { return plans_.size(); }
    std::uint16_t port(std::size_t server) const { return sockets_[server].port(); }

    // "127.0.0.1:PORT PLAYERS", a line per server.
    void writeExpected(const std::string& path) const;

    // Answers until stopFd becomes readable or, with watchStdin, standard
    // input ends.
    void run(int stopFd, bool watchStdin);

private:
    using Clock = std::chrono::steady_clock;
    struct Due {
        Clock::time_point at;
        std::size_t server;
        sockaddr_in to;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    void bindAll(int firstPort);
    void readRequests(std::size_t server, Clock::time_point now);
    void sendDue(Clock::time_point now);
    int pollTimeout(Clock::time_point now) const;

    std::vector<ServerPlan> plans_;
    std::vector<udppeer::UdpPeer> sockets_;
    // The stop pipe, standard input, then a socket per server.
    std::vector<pollfd> watched_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
};

}  // namespace peerfarm
