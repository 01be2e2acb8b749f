// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Moment.h"
#include "engine/QueryStep.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Datagrams kept for one reply, and bytes of them beyond the first; a
// server that sends more is cut off there (a real split reply is two or
// three datagrams of 1,400 bytes at most).
inline constexpr std::size_t kMaxDatagramsPerReply = 64;
inline constexpr std::size_t kMaxRestBytesPerReply = 64 * 1024;

// Text bytes from which a reply datagram may be the first part of a split
// reply: mvdsv cuts its reply before a line that would take it past about
// 1,340 bytes of text (1,317 with 22 to 32 long-named players), the classic
// server near its buffer of 8,000; the margin covers the longest lines.
inline constexpr std::size_t kSplitSuspectBytes = 1024;

// A reply that may have been cut and came the same shape (as many
// datagrams and lines) this many times in a row without a rest is how the
// server sends it, whole. Twice is not enough on a lossy path: losing the
// same rest twice in a row happens to about one split reply in a hundred
// at 10% loss.
inline constexpr int kAlikeRepliesForWhole = 3;

// Whether the server may have cut its reply after this datagram, so that
// more may follow: it holds at least kSplitSuspectBytes of text, or its
// last line has no newline (mvdsv may flush between a line and its
// newline). Zero bytes after the text do not count.
bool mayBeCut(std::string_view datagram);

// A datagram that begins a status reply, or continues a split one.
bool isStatusDatagram(std::string_view datagram);

struct ServerOutcome {
    enum class State { Pending, Answered, NotAStatusReply, TimedOut, Failed };
    State state = State::Pending;
    int winsockError = 0;  // for Failed
    int attempts = 0;      // requests sent
    std::optional<double> pingMs;
    bool afterRetry = false;  // the reply came once a retry was on its way
    bool truncated = false;   // cut off at kMaxDatagramsPerReply or kMaxRestBytesPerReply
    // The reply's first datagram, then its continuations in arrival order.
    std::vector<std::string> datagrams;
};

// The timing rules of every status query of a run.
struct StatusTiming {
    std::chrono::steady_clock::duration timeout;  // of one attempt
    int attempts = 3;
    // The rest of a split reply leaves right behind its first part: it is
    // awaited for half the ping, within these bounds.
    double quietGapMinMs = 2;
    double quietGapMaxMs = 50;
};

// One server's status exchange: what its datagrams make of the reply and
// when the query is over. The caller sends the requests and keeps time.
class StatusQuery {
public:
    using Clock = std::chrono::steady_clock;
    using Next = QueryStep;

    // A request left at this moment (right after its send).
    void sent(const engine::Moment& at, const StatusTiming& timing);
    // The request could not leave yet (the socket's buffer was full).
    void retrySoon(Clock::time_point now);
    // A datagram from the server that arrived at this moment (the kernel's
    // receive time): Wait, or Done when the reply is whole.
    Next received(std::string_view datagram, const engine::Moment& arrival,
                  const StatusTiming& timing);
    // The deadline passed: Send again, or Done.
    Next expired(const StatusTiming& timing);
    // An ICMP error about the server: Done, or Wait when a reply is coming.
    Next failed(int winsockError);
    // A datagram too long to read: Done.
    Next oversize(int winsockError);

    Clock::time_point deadline() const { return deadline_; }
    bool over() const { return outcome_.state != ServerOutcome::State::Pending; }
    const ServerOutcome& outcome() const { return outcome_; }

private:
    Next receivedBeginning(std::string_view datagram, const engine::Moment& arrival,
                           const StatusTiming& timing);
    Next receivedRest(std::string_view datagram, const engine::Moment& arrival,
                      const StatusTiming& timing);
    Next afterDatagram(Clock::time_point arrival, const StatusTiming& timing);
    bool roomForRest(std::size_t bytes) const;
    Next endWithPartial();
    Next end(ServerOutcome::State state);
    double millisecondsSinceSent(const engine::Moment& arrival) const;

    ServerOutcome outcome_;
    engine::Moment sentAt_;
    Clock::time_point deadline_;
    Clock::time_point firstAt_;
    bool hasBeginning_ = false;
    bool sawOtherDatagram_ = false;
    // The first datagram shaped as the rest of a reply, while no beginning
    // has come: when it came, and whether after a retry.
    std::optional<double> restPingMs_;
    bool restAfterRetry_ = false;
    // A reply whose rest did not come in time, kept while the server is
    // asked again for the whole of it.
    std::optional<ServerOutcome> partial_;
    std::size_t restBytes_ = 0;  // of the datagrams kept after the first
    int alikeReplies_ = 0;       // replies in a row of the partial one's shape
};
