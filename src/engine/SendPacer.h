// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstddef>

// How fast new status requests may leave: a token bucket that holds `burst`
// requests and refills at `perSecond`. Retries are never held back: they
// spend a token they may not have, and new requests wait until the bucket
// has refilled.
//
// The replies to paced requests come no faster than the requests left, so
// the socket's receive queue never has to hold more than a burst's worth
// while its reader is busy elsewhere for a moment.
class SendPacer {
public:
    using Clock = std::chrono::steady_clock;

    SendPacer() = default;
    SendPacer(double perSecond, double burst);

    // The pacing that keeps the replies within a receive queue of this many
    // bytes: half of it for a burst, refilled in kReaderPause.
    static SendPacer forReceiveBuffer(std::size_t bytes);

    // How many new requests may leave now, at most `wanted`.
    std::size_t startsAllowed(Clock::time_point now, std::size_t wanted);
    // A request left.
    void spend(Clock::time_point now);
    // When the next new request may leave, from now.
    Clock::time_point nextStart(Clock::time_point now);

    double perSecond() const { return perSecond_; }
    double burst() const { return burst_; }

    // The room a reply takes in the receive queue, and the longest the
    // reader may be kept from it with the queue still holding every reply.
    static constexpr std::size_t kReplyBytes = 4096;
    static constexpr std::chrono::milliseconds kReaderPause{10};

private:
    void refill(Clock::time_point now);

    double perSecond_ = 0;  // 0: no pacing
    double burst_ = 0;
    double tokens_ = 0;
    Clock::time_point refilledAt_{};
    bool started_ = false;
};
