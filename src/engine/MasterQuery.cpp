// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/MasterQuery.h"

#include "engine/MasterReply.h"

#include <algorithm>
#include <functional>

namespace {

// Distinct datagrams kept apart from a master's list: as many as the run
// keeps servers, so that a flood of small datagrams ends there.
constexpr std::size_t kMostListDatagrams = 65536;

}  // namespace

MasterQuery::MasterQuery(Endpoint address, std::size_t cap) : cap_(cap)
{
    outcome_.address = address;
}

void MasterQuery::sent(Clock::time_point now, const MasterTiming& timing)
{
    if (outcome_.attempts > 0)
        weighLastAnswer();
    ++outcome_.attempts;
    thisAsk_.clear();
    thisAskBroughtNew_ = false;
    deadline_ = now + timing.timeout;
    if (outcome_.datagrams > 0)
        deadline_ = std::min(deadline_, cutOffAt_);
}

void MasterQuery::waitUntil(Clock::time_point at) { deadline_ = at; }

bool MasterQuery::received(std::string_view datagram, Clock::time_point arrival,
                           const MasterTiming& timing, std::vector<Endpoint>& added)
{
    if (outcome_.state != MasterOutcome::State::Pending)
        return false;
    const std::optional<engine::MasterReply> reply = engine::readMasterReply(datagram);
    if (!reply)
        return false;
    if (outcome_.datagrams == 0)
        cutOffAt_ = arrival + timing.timeout * kMostMasterAsks;
    const std::size_t hash = std::hash<std::string_view>{}(datagram);
    thisAsk_.insert(hash);
    if (!listDatagrams_.contains(hash) && listDatagrams_.size() < kMostListDatagrams) {
        listDatagrams_.insert(hash);
        thisAskBroughtNew_ = true;
        ++outcome_.datagrams;
        outcome_.malformed += reply->malformed;
        for (const engine::MasterEntry& entry : reply->entries)
            keep(Endpoint{entry.address, entry.port}, added);
    }
    deadline_ = std::min(arrival + timing.quietGap, cutOffAt_);
    return true;
}

void MasterQuery::keep(const Endpoint& server, std::vector<Endpoint>& added)
{
    if (!masterMayList(outcome_.address, server)) {
        ++outcome_.malformed;
        return;
    }
    if (seenServers_.contains(server.key())) {
        ++outcome_.duplicates;
        return;
    }
    // Past the cap the list is only counted, so that a hostile master
    // cannot make the run hold more than the cap.
    if (servers_.size() >= cap_) {
        ++outcome_.beyondCap;
        return;
    }
    seenServers_.insert(server.key());
    servers_.push_back(server);
    added.push_back(server);
    outcome_.servers = servers_.size();
}

// The answer to the last ask brought back every datagram of the list and
// none that was not in it.
bool MasterQuery::answerConfirmsList() const
{
    return !thisAskBroughtNew_ && thisAsk_.size() == listDatagrams_.size();
}

// Before the next ask: whether the answer to the last one showed a loss (it
// lacked a datagram seen before, or a later answer brought one it could
// have carried), and how many answers in a row confirmed the list.
void MasterQuery::weighLastAnswer()
{
    const bool whole = !thisAsk_.empty() && thisAsk_.size() == listDatagrams_.size();
    if (!whole || (outcome_.attempts > 1 && thisAskBroughtNew_))
        lossSeen_ = true;
    confirmations_ = answerConfirmsList() ? confirmations_ + 1 : 0;
}

// Where datagrams were lost, one lost twice in a row looks like the end of
// the list: two answers in a row must then confirm it.
bool MasterQuery::listConfirmed() const
{
    return answerConfirmsList() && confirmations_ + 1 >= (lossSeen_ ? 2 : 1);
}

MasterQuery::Next MasterQuery::expired(Clock::time_point now)
{
    if (outcome_.datagrams == 0)
        return outcome_.attempts < kMostMasterAsks ? Next::Send
                                                   : end(MasterOutcome::State::TimedOut);
    if (listConfirmed() || outcome_.attempts >= kMostMasterAsks || now >= cutOffAt_)
        return end(MasterOutcome::State::Listed);
    return Next::Send;
}

MasterQuery::Next MasterQuery::failed(int winsockError)
{
    if (outcome_.state != MasterOutcome::State::Pending)
        return Next::Done;
    if (outcome_.datagrams > 0)
        return end(MasterOutcome::State::Listed);
    outcome_.winsockError = winsockError;
    return end(MasterOutcome::State::Failed);
}

MasterQuery::Next MasterQuery::end(MasterOutcome::State state)
{
    outcome_.state = state;
    seenServers_ = {};
    listDatagrams_ = {};
    thisAsk_ = {};
    return Next::Done;
}
