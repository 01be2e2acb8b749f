// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/MasterProtocol.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qwmaster {

using Clock = std::chrono::steady_clock;

// The servers a master lists, in the order it first heard of them: those
// that announce themselves, until they shut down or stay silent for the
// expiry time, and static ones that stay. Never more than its capacity.
class ServerTable {
public:
    ServerTable(std::size_t capacity, std::chrono::milliseconds expiry);

    enum class Heard { Added, Refreshed, Refused };
    Heard heartbeat(engine::MasterEntry server, Clock::time_point now);
    // False when the table is full.
    bool addStatic(engine::MasterEntry server);
    // False when the server was not listed.
    bool remove(engine::MasterEntry server);

    // Drops the servers not heard from for the expiry time, then lists the rest.
    std::vector<engine::MasterEntry> list(Clock::time_point now);
    std::size_t size() const { return byOrder_.size(); }
    std::size_t capacity() const { return capacity_; }

private:
    struct Record {
        engine::MasterEntry server;
        std::optional<Clock::time_point> lastHeard;  // none: static
    };
    static std::uint64_t keyOf(engine::MasterEntry server);
    bool insert(const Record& record);
    void expire(Clock::time_point now);

    std::size_t capacity_;
    std::chrono::milliseconds expiry_;
    std::uint64_t nextOrder_ = 0;
    std::map<std::uint64_t, Record> byOrder_;
    std::unordered_map<std::uint64_t, std::uint64_t> orderOf_;
};

}  // namespace qwmaster
