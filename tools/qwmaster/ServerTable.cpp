// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwmaster/ServerTable.h"

namespace qwmaster {

// Keeps the servers in two maps that must change together: byOrder_ goes from a growing number to
// the record and gives the list its order, orderOf_ goes from the packed address to that number.
// Time comes in with each call, and silent servers are dropped only when a list is asked for or a
// new server finds the table full.
ServerTable::ServerTable(std::size_t capacity, std::chrono::milliseconds expiry)
    : capacity_(capacity), expiry_(expiry)
{
}

std::uint64_t ServerTable::keyOf(engine::MasterEntry server)
{
    return std::uint64_t{server.address} << 16 | server.port;
}

ServerTable::Heard ServerTable::heartbeat(engine::MasterEntry server, Clock::time_point now)
{
    if (const auto found = orderOf_.find(keyOf(server)); found != orderOf_.end()) {
        Record& record = byOrder_.at(found->second);
        // A static server has no time, and giving it one would let it expire.
        if (record.lastHeard)
            record.lastHeard = now;
        return Heard::Refreshed;
    }
    if (size() >= capacity_)
        expire(now);
    return insert({server, now}) ? Heard::Added : Heard::Refused;
}

bool ServerTable::addStatic(engine::MasterEntry server)
{
    return orderOf_.contains(keyOf(server)) || insert({server, std::nullopt});
}

bool ServerTable::insert(const Record& record)
{
    // Callers have checked that the key is new; a second insert would leave a record that orderOf_
    // doesn't point to.
    if (size() >= capacity_)
        return false;
    orderOf_.emplace(keyOf(record.server), nextOrder_);
    byOrder_.emplace(nextOrder_++, record);
    return true;
}

bool ServerTable::remove(engine::MasterEntry server)
{
    const auto found = orderOf_.find(keyOf(server));
    if (found == orderOf_.end())
        return false;
    // Goes first, because erasing `found` would invalidate the number it holds.
    byOrder_.erase(found->second);
    orderOf_.erase(found);
    return true;
}

void ServerTable::expire(Clock::time_point now)
{
    for (auto it = byOrder_.begin(); it != byOrder_.end();) {
        const auto& heard = it->second.lastHeard;
        // Silence of exactly the expiry time is enough to be dropped.
        if (heard && now - *heard >= expiry_) {
            orderOf_.erase(keyOf(it->second.server));
            it = byOrder_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<engine::MasterEntry> ServerTable::list(Clock::time_point now)
{
    expire(now);
    std::vector<engine::MasterEntry> servers;
    servers.reserve(size());
    for (const auto& [order, record] : byOrder_)
        servers.push_back(record.server);
    return servers;
}

}  // namespace qwmaster
