// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Datagrams kept for one reply; a server that sends more is cut off, and
// its reply marked so.
inline constexpr std::size_t kMaxDatagramsPerReply = 64;

struct EngineOptions {
    int timeoutMs = 1000;  // per attempt
    int retries = 2;       // attempts after the first
    int inFlight = 128;    // queries awaiting a reply at once
    // After a reply's first datagram the server may still send the rest of
    // a split reply. It leaves right behind the first, so it comes within
    // the jitter of the path: the query listens on until no datagram of it
    // came for half the ping, but at least quietGapMinMs and at most
    // quietGapMaxMs, and never past one timeout after the first datagram.
    double quietGapMinMs = 2;
    double quietGapMaxMs = 50;
};

struct QueryOutcome {
    // NotAStatusReply: no attempt was answered, but datagrams that are no
    // status reply came from the server.
    enum class State { Pending, Answered, TimedOut, Failed, NotAStatusReply };
    State state = State::Pending;
    int winsockError = 0;  // for Failed
    int attempts = 0;      // requests sent
    std::optional<double> pingMs;
    bool afterRetry = false;  // the reply came once a retry was on its way
    bool truncated = false;   // more datagrams came than a reply may have
    // The reply's first datagram, then its continuations in arrival order.
    std::vector<std::string> datagrams;
};

// Queries many servers at once from one unconnected UDP socket. Replies are
// matched by their source address and port; datagrams from anyone else,
// or for a query that is over, are ignored. An ICMP error about a server
// (read from the socket's error queue) ends its query at once.
class QueryEngine {
public:
    using Clock = std::chrono::steady_clock;

    QueryEngine(std::vector<sockaddr_in> servers, EngineOptions options);
    ~QueryEngine();
    QueryEngine(const QueryEngine&) = delete;
    QueryEngine& operator=(const QueryEngine&) = delete;

    // Opens the socket; the Winsock error number on failure, else 0.
    int open();
    std::uint16_t localPort() const;

    bool finished() const { return finished_ == outcomes_.size(); }
    std::size_t started() const { return nextToStart_; }
    std::size_t answered() const { return answered_; }
    // Sends what is due, waits at most maxWaitMs for datagrams and reads
    // them, and ends the queries whose time is up.
    void step(int maxWaitMs);
    void run();

    const std::vector<QueryOutcome>& outcomes() const { return outcomes_; }

private:
    struct Query {
        Clock::time_point sentAt;
        Clock::time_point deadline;  // of the attempt, or of the gathering
        Clock::time_point firstDatagramAt;
        Clock::duration quietGap{};  // how long the rest of a split reply may take
        bool started = false;
        bool gathering = false;  // the reply's first datagram is in
        // The first datagram shaped as the rest of a reply, while no
        // beginning has come: when it came, and whether after a retry.
        std::optional<double> restPingMs;
        bool restAfterRetry = false;
        bool strayDatagram = false;  // one that is no status reply came
    };

    void startQueries(Clock::time_point now);
    void expire(Clock::time_point now);
    void send(std::size_t index, Clock::time_point now);
    void waitReadable(Clock::time_point now, int maxWaitMs);
    void readErrors();
    void readDatagrams();
    void accept(std::size_t index, std::string datagram, Clock::time_point now);
    void finish(std::size_t index, QueryOutcome::State state, int winsockError = 0);
    Clock::duration quietGapFor(double pingMs) const;
    void answerWithoutBeginning(std::size_t index);
    std::optional<std::size_t> activeQuery(const sockaddr_in& from) const;

    std::vector<sockaddr_in> servers_;
    EngineOptions options_;
    std::vector<Query> queries_;
    std::vector<QueryOutcome> outcomes_;
    std::unordered_map<std::uint64_t, std::size_t> active_;  // address and port -> query
    std::vector<char> buffer_;
    std::size_t nextToStart_ = 0;
    std::size_t awaiting_ = 0;  // started, no reply yet
    std::size_t finished_ = 0;
    std::size_t answered_ = 0;
    int socket_ = -1;
};
