// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Endpoint.h"
#include "engine/QueryStep.h"

#include <chrono>
#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

struct MasterOutcome {
    enum class State { Pending, Listed, TimedOut, Failed };
    Endpoint address;
    State state = State::Pending;
    int winsockError = 0;        // for Failed
    int attempts = 0;            // requests sent
    std::size_t datagrams = 0;   // list datagrams read
    std::size_t servers = 0;     // distinct servers kept from its list
    std::size_t duplicates = 0;  // entries naming a server it listed before
    std::size_t malformed = 0;   // entries skipped: no server address, or cut short
    std::size_t beyondCap = 0;   // entries past the run's cap: counted, not kept
};

struct MasterTiming {
    std::chrono::steady_clock::duration timeout;  // of one attempt
    int attempts = 3;
    // A master's list is over once none of its datagrams came for this long.
    std::chrono::steady_clock::duration quietGap;
};

// One master's list exchange: the datagrams of its list until a quiet gap,
// every server kept once, in the order listed. A list that goes on is cut
// as long after its first datagram as all attempts would take, so that a
// slow link brings a long list whole and a flood still ends. The caller
// sends the requests and keeps time.
class MasterQuery {
public:
    using Clock = std::chrono::steady_clock;
    using Next = QueryStep;

    MasterQuery(Endpoint address, std::size_t cap);

    void sent(Clock::time_point now, const MasterTiming& timing);
    void retrySoon(Clock::time_point now);
    // False when the datagram is not a list reply.
    bool received(std::string_view datagram, Clock::time_point now, const MasterTiming& timing);
    Next expired(const MasterTiming& timing);
    // An ICMP error about the master: Done, or Wait when its list is coming.
    Next failed(int winsockError);

    Clock::time_point deadline() const { return deadline_; }
    bool over() const { return outcome_.state != MasterOutcome::State::Pending; }
    const MasterOutcome& outcome() const { return outcome_; }
    const std::vector<Endpoint>& servers() const { return servers_; }

private:
    void keep(const Endpoint& server);

    MasterOutcome outcome_;
    std::size_t cap_;
    Clock::time_point deadline_;
    Clock::time_point firstAt_;
    std::vector<Endpoint> servers_;
    std::unordered_set<std::uint64_t> seen_;
};
