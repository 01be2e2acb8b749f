// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/StatusQuery.h"

#include "query/ReplyScanner.h"

#include <algorithm>

bool mayBeCut(std::string_view datagram)
{
    std::string_view text =
        datagram.substr(std::min(datagram.size(), ReplyScanner::kReplyHeaderBytes));
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    return text.size() >= kSplitSuspectBytes || (!text.empty() && text.back() != '\n');
}

namespace {

// How far the two clocks may drift apart during one exchange.
constexpr double kClockToleranceMs = 1.0;

// As many datagrams and as many lines.
bool sameShape(const std::vector<std::string>& some, const std::vector<std::string>& others)
{
    const auto lines = [](const std::vector<std::string>& datagrams) {
        std::size_t count = 0;
        for (const std::string& datagram : datagrams)
            count += std::size_t(std::count(datagram.begin(), datagram.end(), '\n'));
        return count;
    };
    return some.size() == others.size() && lines(some) == lines(others);
}

}  // namespace

bool isStatusDatagram(std::string_view datagram) { return ReplyScanner::hasReplyHeader(datagram); }

void StatusQuery::sent(const engine::Moment& at, const StatusTiming& timing)
{
    ++outcome_.attempts;
    sentAt_ = at;
    deadline_ = at.steady + timing.timeout;
}

void StatusQuery::retrySoon(Clock::time_point now)
{
    deadline_ = now + std::chrono::milliseconds(1);
}

StatusQuery::Next StatusQuery::received(std::string_view datagram, const engine::Moment& arrival,
                                        const StatusTiming& timing)
{
    if (outcome_.state != ServerOutcome::State::Pending)
        return Next::Done;
    if (!isStatusDatagram(datagram)) {
        sawOtherDatagram_ = true;
        return Next::Wait;
    }
    const auto& kept = outcome_.datagrams;
    if (std::find(kept.begin(), kept.end(), datagram) != kept.end())
        return Next::Wait;  // a copy: the answer to another attempt, or duplicated on the way
    if (ReplyScanner::isContinuation(datagram))
        return receivedRest(datagram, arrival, timing);
    return receivedBeginning(datagram, arrival, timing);
}

StatusQuery::Next StatusQuery::receivedBeginning(std::string_view datagram,
                                                 const engine::Moment& arrival,
                                                 const StatusTiming& timing)
{
    if (hasBeginning_)
        return Next::Wait;  // the reply to another attempt; the first one stands
    if (outcome_.datagrams.size() >= kMaxDatagramsPerReply) {
        restBytes_ -= outcome_.datagrams.back().size();
        outcome_.datagrams.pop_back();
    }
    outcome_.datagrams.insert(outcome_.datagrams.begin(), std::string(datagram));
    hasBeginning_ = true;
    firstAt_ = arrival.steady;
    outcome_.pingMs = millisecondsSinceSent(arrival);
    outcome_.afterRetry = outcome_.attempts > 1;
    return afterDatagram(arrival.steady, timing);
}

StatusQuery::Next StatusQuery::receivedRest(std::string_view datagram,
                                            const engine::Moment& arrival,
                                            const StatusTiming& timing)
{
    if (!roomForRest(datagram.size())) {
        if (!hasBeginning_)
            return Next::Wait;  // rests without a beginning: room is kept for it
        outcome_.truncated = true;
        return end(ServerOutcome::State::Answered);
    }
    outcome_.datagrams.emplace_back(datagram);
    restBytes_ += datagram.size();
    if (hasBeginning_)
        return afterDatagram(arrival.steady, timing);
    if (!restPingMs_) {
        restPingMs_ = millisecondsSinceSent(arrival);
        restAfterRetry_ = outcome_.attempts > 1;
    }
    return Next::Wait;
}

// Ends the reply unless its last datagram may have been cut; then the rest
// is awaited for the quiet gap after this datagram arrived, never past one
// timeout after the first.
StatusQuery::Next StatusQuery::afterDatagram(Clock::time_point arrival, const StatusTiming& timing)
{
    if (outcome_.datagrams.size() >= kMaxDatagramsPerReply) {
        outcome_.truncated = true;
        return end(ServerOutcome::State::Answered);
    }
    if (!mayBeCut(outcome_.datagrams.back()))
        return end(ServerOutcome::State::Answered);
    const double gapMs =
        std::clamp(*outcome_.pingMs / 2, timing.quietGapMinMs, timing.quietGapMaxMs);
    const auto gap = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(gapMs));
    deadline_ = std::min(arrival + gap, firstAt_ + timing.timeout);
    return Next::Wait;
}

StatusQuery::Next StatusQuery::expired(const StatusTiming& timing)
{
    const bool attemptsLeft = outcome_.attempts < timing.attempts;
    if (hasBeginning_) {
        // The rest did not come. The server is asked again for the whole
        // reply, unless it has sent the same shape without a rest often
        // enough: a whole reply as long as a cut one (mvdsv sends 20
        // long-named players in one datagram of 1,317 bytes, and cuts 22
        // there), whose pings and times may have changed meanwhile.
        const bool alike = partial_ && sameShape(partial_->datagrams, outcome_.datagrams);
        alikeReplies_ = alike ? alikeReplies_ + 1 : 1;
        if (!attemptsLeft || alikeReplies_ >= kAlikeRepliesForWhole)
            return end(ServerOutcome::State::Answered);
        partial_ = outcome_;
        outcome_.datagrams.clear();
        restBytes_ = 0;
        outcome_.pingMs.reset();
        outcome_.afterRetry = false;
        hasBeginning_ = false;
        restPingMs_.reset();
        return Next::Send;
    }
    if (attemptsLeft)
        return Next::Send;
    if (partial_)
        return endWithPartial();
    if (!outcome_.datagrams.empty()) {
        // Only datagrams shaped as the rest of a split reply came: the
        // beginning was lost, or the reply has an empty settings line,
        // which looks the same. They are read as a reply of their own.
        outcome_.pingMs = restPingMs_;
        outcome_.afterRetry = restAfterRetry_;
        return end(ServerOutcome::State::Answered);
    }
    return end(sawOtherDatagram_ ? ServerOutcome::State::NotAStatusReply
                                 : ServerOutcome::State::TimedOut);
}

StatusQuery::Next StatusQuery::failed(int winsockError)
{
    if (outcome_.state != ServerOutcome::State::Pending)
        return Next::Done;
    if (hasBeginning_)
        return Next::Wait;
    if (partial_)
        return endWithPartial();
    outcome_.winsockError = winsockError;
    return end(ServerOutcome::State::Failed);
}

StatusQuery::Next StatusQuery::oversize(int winsockError)
{
    outcome_.winsockError = winsockError;
    return end(ServerOutcome::State::Failed);
}

bool StatusQuery::roomForRest(std::size_t bytes) const
{
    return outcome_.datagrams.size() < kMaxDatagramsPerReply
           && restBytes_ + bytes <= kMaxRestBytesPerReply;
}

StatusQuery::Next StatusQuery::endWithPartial()
{
    const int attempts = outcome_.attempts;
    outcome_ = *partial_;
    outcome_.attempts = attempts;
    partial_.reset();
    return end(ServerOutcome::State::Answered);
}

StatusQuery::Next StatusQuery::end(ServerOutcome::State state)
{
    outcome_.state = state;
    if (state != ServerOutcome::State::Answered)
        outcome_.datagrams.clear();
    partial_.reset();
    return Next::Done;
}

// On the wall clock, between the kernel's times; bounded by the steady
// clock's, so that a step of the wall clock meanwhile cannot make a ping.
double StatusQuery::millisecondsSinceSent(const engine::Moment& arrival) const
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    const double wall = Milliseconds(arrival.wall - sentAt_.wall).count();
    const double steady = Milliseconds(arrival.steady - sentAt_.steady).count();
    return std::clamp(wall, 0.0, std::max(steady, 0.0) + kClockToleranceMs);
}
