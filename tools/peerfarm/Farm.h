// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "peerfarm/CommandLine.h"
#include "peerfarm/ServerPlan.h"
#include "peerfarm/TimingLog.h"
#include "udppeer/UdpPeer.h"

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace peerfarm {

// Many made-up QuakeWorld servers on loopback, one UDP socket each, served
// by one epoll loop: a status request is answered after the server's delay
// from a queue of replies ordered by when they are due.
class Farm {
public:
    // Binds every socket; throws FarmError when one cannot be had.
    explicit Farm(const FarmOptions& options);
    ~Farm();
    Farm(const Farm&) = delete;
    Farm& operator=(const Farm&) = delete;

    std::size_t size() const { return servers_.size(); }
    std::uint16_t port(std::size_t server) const { return servers_[server].socket.port(); }

    // "ADDR:PORT PLAYERS DELAY_MS answering|silent", a line per server.
    void writeExpected(const std::string& path) const;

    // Answers until stopFd becomes readable or, with watchStdin, standard
    // input ends; the timing log is written out before it returns.
    void run(int stopFd, bool watchStdin);

private:
    using Clock = std::chrono::steady_clock;
    struct Server {
        ServerPlan plan;
        udppeer::UdpPeer socket;
        sockaddr_in address{};
        sockaddr_in lastSender{};
        int inARow = 0;  // requests from lastSender, one after the other
    };
    struct Due {
        Clock::time_point at;
        std::size_t server;
        sockaddr_in to;
        std::int64_t arrivalNs;
        int attempt;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    void bindAll(const FarmOptions& options);
    void watch(int fd, std::uint64_t key);
    void readRequests(std::size_t server);
    int attemptOf(Server& server, const sockaddr_in& from);
    void sendDue(Clock::time_point now);
    std::optional<timespec> waitTimeout(Clock::time_point now) const;

    std::vector<Server> servers_;
    int epoll_ = -1;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
    TimingLog timing_;
};

}  // namespace peerfarm
