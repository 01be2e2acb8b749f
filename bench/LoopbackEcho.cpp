// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/LoopbackEcho.h"

#include <chrono>

// Answers datagrams from a thread that starts last, once socket, reply and buffer exist; the
// destructor raises stop_ and joins, after at most about one 50 ms wait.
LoopbackEcho::LoopbackEcho(std::string reply) : reply_(std::move(reply)), thread_([this] { run(); })
{
}

LoopbackEcho::~LoopbackEcho()
{
    stop_ = true;
    thread_.join();
}

void LoopbackEcho::run()
{
    while (!stop_) {
        if (socket_.receiveInto(scratch_.data(), scratch_.size(), std::chrono::milliseconds(50))
            >= 0)
            socket_.reply(reply_);
    }
}
