// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Endpoint.h"
#include "engine/QueryStep.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

// The requests one master sees from a run at the most: the list is asked
// for again to make up for datagrams lost on the way (the list has no
// count), also while nothing answers, and a public master must not be
// asked more often than this.
inline constexpr int kMostMasterAsks = 5;

struct MasterOutcome {
    enum class State { Pending, Listed, TimedOut, Failed };
    Endpoint address;
    State state = State::Pending;
    int winsockError = 0;        // for Failed
    int attempts = 0;            // requests sent (asks)
    std::size_t datagrams = 0;   // distinct list datagrams read
    std::size_t servers = 0;     // distinct servers kept from its list
    std::size_t duplicates = 0;  // entries naming a server it listed before
    // Entries skipped: no server address, a local one from a public master
    // (masterMayList), or cut short.
    std::size_t malformed = 0;
    std::size_t beyondCap = 0;  // entries past the run's cap: counted, not kept
};

struct MasterTiming {
    std::chrono::steady_clock::duration timeout;  // of one ask without any answer
    // An ask's answer is over once none of its datagrams came for this long.
    std::chrono::steady_clock::duration quietGap;
};

// One master's list exchange. The list comes in datagrams without a count,
// so a lost one cannot be told from the end: the master is asked again
// after each answer's quiet gap, until an answer brings back every datagram
// seen so far and nothing new (two asks on a clean link; once an answer has
// lacked a datagram, two such answers in a row), or kMostMasterAsks asks
// were made; the answers are merged, every server
// kept once, in the order first listed. A list that goes on is cut as long
// after its first datagram as all asks would take, so that a slow link
// brings a long list whole and a flood still ends. The caller sends the
// requests and keeps time.
class MasterQuery {
public:
    using Clock = std::chrono::steady_clock;
    using Next = QueryStep;

    MasterQuery(Endpoint address, std::size_t cap);

    void sent(Clock::time_point now, const MasterTiming& timing);
    // The request is to leave at this moment instead (the socket's buffer
    // was full, or another master's answer may still be coming).
    void waitUntil(Clock::time_point at);
    // A datagram from the master, arrived at `arrival`: false when it is
    // not a list reply. The servers it names for the first time are added
    // to `added`.
    bool received(std::string_view datagram, Clock::time_point arrival, const MasterTiming& timing,
                  std::vector<Endpoint>& added);
    // The deadline passed: Send (ask again), or Done.
    Next expired(Clock::time_point now);
    // An ICMP error about the master: Done.
    Next failed(int winsockError);

    Clock::time_point deadline() const { return deadline_; }
    bool over() const { return outcome_.state != MasterOutcome::State::Pending; }
    const MasterOutcome& outcome() const { return outcome_; }
    const std::vector<Endpoint>& servers() const { return servers_; }

private:
    void keep(const Endpoint& server, std::vector<Endpoint>& added);
    bool answerConfirmsList() const;
    void weighLastAnswer();
    bool listConfirmed() const;
    Next end(MasterOutcome::State state);

    MasterOutcome outcome_;
    std::size_t cap_;
    Clock::time_point deadline_;
    Clock::time_point cutOffAt_;  // the flood's end, from the first datagram
    std::vector<Endpoint> servers_;
    std::unordered_set<std::uint64_t> seenServers_;
    // The datagrams of the list (their hashes), and those the current ask
    // brought, and whether it brought one not seen before.
    std::unordered_set<std::size_t> listDatagrams_;
    std::unordered_set<std::size_t> thisAsk_;
    bool thisAskBroughtNew_ = false;
    bool lossSeen_ = false;  // an answer lacked a datagram of the list
    int confirmations_ = 0;  // answers in a row, before this ask's, that confirmed the list
};
