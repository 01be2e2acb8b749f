// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/DatagramSocket.h"

#include <cstddef>
#include <deque>
#include <string>

// The datagrams read from the socket ahead of their handling. Reading is
// cheap and handling is not (a master's datagram names hundreds of
// servers): moving what waits into memory between the handling of one
// datagram and the next keeps the kernel's receive queue nearly empty, so
// that a burst (a master's whole list, several masters at once) cannot
// overflow it. Each datagram keeps the kernel's time of its arrival.
class Inbox {
public:
    struct Entry {
        Endpoint from;
        std::string bytes;
        bool tooLong = false;
        DatagramSocket::WallClock::time_point arrival;
    };

    // What is read ahead at the most: beyond it, datagrams wait in the
    // kernel's queue, so that a flood cannot make the inbox grow.
    static constexpr std::size_t kMostBytes = 4 << 20;

    // Moves the datagrams waiting in the socket here, as far as room allows.
    void drain(DatagramSocket& socket);
    bool empty() const { return entries_.empty(); }
    Entry take();
    void clear();

private:
    std::deque<Entry> entries_;
    std::size_t bytes_ = 0;
};
