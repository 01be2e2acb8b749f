// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// A server on its own thread that answers every datagram with one reply.
class LoopbackEcho {
public:
    explicit LoopbackEcho(std::string reply);
    ~LoopbackEcho();

    std::uint16_t port() const { return socket_.port(); }

private:
    void run();

    udppeer::UdpPeer socket_;
    std::string reply_;
    std::vector<char> scratch_ = std::vector<char>(65536);
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
