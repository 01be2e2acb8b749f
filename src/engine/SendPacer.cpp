// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/SendPacer.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds of a burst: a few requests even with a tiny queue, and no more at
// once than a public network should see from one client.
constexpr double kSmallestBurst = 16;
constexpr double kLargestBurst = 1024;

}  // namespace

// The bucket starts full, and a burst of at least 1 lets it reach the whole token a new request
// needs.
SendPacer::SendPacer(double perSecond, double burst)
    : perSecond_(std::max(perSecond, 0.0)), burst_(std::max(burst, 1.0)), tokens_(burst_)
{
}

SendPacer SendPacer::forReceiveBuffer(std::size_t bytes)
{
    // For 1 MiB: 1048576 / 4096 / 2 = 128 requests, refilled in 10 ms, so 12800 a second.
    const double burst =
        std::clamp(double(bytes) / double(kReplyBytes) / 2, kSmallestBurst, kLargestBurst);
    const double pause = std::chrono::duration<double>(kReaderPause).count();
    return SendPacer(burst / pause, burst);
}

void SendPacer::refill(Clock::time_point now)
{
    // The first call only sets the time that later refills count from.
    if (!started_) {
        started_ = true;
        refilledAt_ = now;
        return;
    }
    // An earlier moment would give negative seconds and take tokens away.
    if (now <= refilledAt_)
        return;
    const double seconds = std::chrono::duration<double>(now - refilledAt_).count();
    tokens_ = std::min(burst_, tokens_ + seconds * perSecond_);
    refilledAt_ = now;
}

std::size_t SendPacer::startsAllowed(Clock::time_point now, std::size_t wanted)
{
    if (perSecond_ <= 0)
        return wanted;
    refill(now);
    // Fractions are cut: 2.7 tokens allow 2 starts. Retries can leave tokens_ negative, which must
    // not reach the unsigned conversion.
    return tokens_ < 1 ? 0 : std::min(wanted, std::size_t(tokens_));
}

void SendPacer::spend(Clock::time_point now)
{
    if (perSecond_ <= 0)
        return;
    refill(now);
    tokens_ -= 1;
}

SendPacer::Clock::time_point SendPacer::nextStart(Clock::time_point now)
{
    if (perSecond_ <= 0)
        return now;
    refill(now);
    if (tokens_ >= 1)
        return now;
    // At -1 tokens and 100 a second, the wait is 2 / 100 s, or 20 ms.
    const double seconds = (1 - tokens_) / perSecond_;
    return now
           + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}
