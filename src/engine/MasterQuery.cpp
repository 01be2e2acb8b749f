// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/MasterQuery.h"

#include "engine/MasterReply.h"

#include <algorithm>

MasterQuery::MasterQuery(Endpoint address, std::size_t cap) : cap_(cap)
{
    outcome_.address = address;
}

void MasterQuery::sent(Clock::time_point now, const MasterTiming& timing)
{
    ++outcome_.attempts;
    if (outcome_.datagrams == 0)
        deadline_ = now + timing.timeout;
}

void MasterQuery::retrySoon(Clock::time_point now)
{
    deadline_ = now + std::chrono::milliseconds(1);
}

bool MasterQuery::received(std::string_view datagram, Clock::time_point now,
                           const MasterTiming& timing)
{
    const std::optional<engine::MasterReply> reply = engine::readMasterReply(datagram);
    if (!reply || outcome_.state != MasterOutcome::State::Pending)
        return false;
    if (outcome_.datagrams++ == 0)
        firstAt_ = now;
    outcome_.malformed += reply->malformed;
    for (const engine::MasterEntry& entry : reply->entries)
        keep(Endpoint{entry.address, entry.port});
    deadline_ = std::min(now + timing.quietGap, firstAt_ + timing.timeout * timing.attempts);
    return true;
}

void MasterQuery::keep(const Endpoint& server)
{
    if (seen_.contains(server.key())) {
        ++outcome_.duplicates;
        return;
    }
    // Past the cap the list is only counted, so that a hostile master
    // cannot make the run hold more than the cap.
    if (servers_.size() >= cap_) {
        ++outcome_.beyondCap;
        return;
    }
    seen_.insert(server.key());
    servers_.push_back(server);
    outcome_.servers = servers_.size();
}

MasterQuery::Next MasterQuery::expired(const MasterTiming& timing)
{
    if (outcome_.datagrams > 0) {
        outcome_.state = MasterOutcome::State::Listed;
        seen_ = {};
        return Next::Done;
    }
    if (outcome_.attempts < timing.attempts)
        return Next::Send;
    outcome_.state = MasterOutcome::State::TimedOut;
    return Next::Done;
}

MasterQuery::Next MasterQuery::failed(int winsockError)
{
    if (outcome_.state != MasterOutcome::State::Pending)
        return Next::Done;
    if (outcome_.datagrams > 0)
        return Next::Wait;
    outcome_.state = MasterOutcome::State::Failed;
    outcome_.winsockError = winsockError;
    return Next::Done;
}
