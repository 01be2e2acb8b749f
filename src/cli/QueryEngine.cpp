// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/QueryEngine.h"

#include "core/SocketAddress.h"
#include "core/WinsockErrors.h"
#include "query/ReplyScanner.h"
#include "query/StatusExchange.h"

#include <linux/errqueue.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Datagrams read in one go, so that the timers still get their turn.
constexpr int kReadsPerStep = 4096;
constexpr int kReceiveBufferBytes = 4 << 20;

std::uint64_t keyOf(const sockaddr_in& address)
{
    return (std::uint64_t(address.sin_addr.s_addr) << 16) | address.sin_port;
}

bool wouldBlock(int errnoValue)
{
    return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK || errnoValue == ENOBUFS;
}

int millisecondsUntil(QueryEngine::Clock::time_point from, QueryEngine::Clock::time_point to)
{
    using namespace std::chrono;
    if (to <= from)
        return 0;
    return int(duration_cast<milliseconds>(to - from + microseconds(999)).count());
}

}  // namespace

QueryEngine::QueryEngine(std::vector<sockaddr_in> servers, EngineOptions options)
    : servers_(std::move(servers)),
      options_(options),
      queries_(servers_.size()),
      outcomes_(servers_.size()),
      buffer_(kDatagramLimit)
{
    options_.inFlight = std::max(options_.inFlight, 1);
}

QueryEngine::~QueryEngine()
{
    if (socket_ >= 0)
        ::close(socket_);
}

int QueryEngine::open()
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return SocketAddress::datagramError(errno);
    // ICMP errors about any server queue up with the address they concern.
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    // Many servers answer at once; a small buffer would drop their replies.
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return SocketAddress::datagramError(errno);
    return 0;
}

std::uint16_t QueryEngine::localPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void QueryEngine::run()
{
    while (!finished())
        step(1000);
}

void QueryEngine::step(int maxWaitMs)
{
    const Clock::time_point now = Clock::now();
    expire(now);
    startQueries(now);
    if (active_.empty())
        return;
    waitReadable(now, maxWaitMs);
    readErrors();
    readDatagrams();
    expire(Clock::now());
    startQueries(Clock::now());
}

void QueryEngine::startQueries(Clock::time_point now)
{
    while (awaiting_ < std::size_t(options_.inFlight) && nextToStart_ < queries_.size()) {
        const std::size_t index = nextToStart_++;
        queries_[index].started = true;
        active_.emplace(keyOf(servers_[index]), index);
        ++awaiting_;
        send(index, now);
    }
}

void QueryEngine::expire(Clock::time_point now)
{
    std::vector<std::size_t> due;
    for (const auto& [key, index] : active_)
        if (queries_[index].deadline <= now)
            due.push_back(index);
    std::sort(due.begin(), due.end());
    for (std::size_t index : due) {
        if (queries_[index].gathering)
            finish(index, QueryOutcome::State::Answered);
        else if (outcomes_[index].attempts <= options_.retries)
            send(index, now);
        else if (!outcomes_[index].datagrams.empty())
            answerWithoutBeginning(index);
        else
            finish(index, queries_[index].strayDatagram ? QueryOutcome::State::NotAStatusReply
                                                        : QueryOutcome::State::TimedOut);
    }
}

void QueryEngine::send(std::size_t index, Clock::time_point now)
{
    const sockaddr_in& to = servers_[index];
    Query& query = queries_[index];
    for (int attempt = 0; attempt < 2; ++attempt) {
        const ssize_t sent =
            ::sendto(socket_, kStatusRequest.data(), kStatusRequest.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (sent >= 0) {
            ++outcomes_[index].attempts;
            query.sentAt = now;
            query.deadline = now + std::chrono::milliseconds(options_.timeoutMs);
            return;
        }
        if (wouldBlock(errno) || errno == EINTR) {
            query.deadline = now + std::chrono::milliseconds(1);  // again soon, not counted
            return;
        }
        // The socket may be reporting an ICMP error about another server:
        // the error queue tells whose it was, then the send is tried again.
        const int failure = errno;
        readErrors();
        if (outcomes_[index].state != QueryOutcome::State::Pending)
            return;
        if (attempt == 1)
            finish(index, QueryOutcome::State::Failed, SocketAddress::datagramError(failure));
    }
}

void QueryEngine::waitReadable(Clock::time_point now, int maxWaitMs)
{
    int wait = std::max(maxWaitMs, 0);
    for (const auto& [key, index] : active_)
        wait = std::min(wait, millisecondsUntil(now, queries_[index].deadline));
    pollfd watched{socket_, POLLIN, 0};
    // A signal ends the wait: the caller decides whether to go on.
    ::poll(&watched, 1, wait);
}

void QueryEngine::readErrors()
{
    for (;;) {
        sockaddr_in offender{};
        char control[512];
        iovec none{nullptr, 0};
        msghdr message{};
        message.msg_name = &offender;
        message.msg_namelen = sizeof offender;
        message.msg_iov = &none;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (::recvmsg(socket_, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
            if (part->cmsg_level != IPPROTO_IP || part->cmsg_type != IP_RECVERR)
                continue;
            const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(part));
            const std::optional<std::size_t> index = activeQuery(offender);
            if (index && !queries_[*index].gathering)
                finish(*index, QueryOutcome::State::Failed,
                       SocketAddress::datagramError(int(error->ee_errno)));
        }
    }
}

void QueryEngine::readDatagrams()
{
    for (int read = 0; read < kReadsPerStep; ++read) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length.
        const ssize_t length = ::recvfrom(socket_, buffer_.data(), buffer_.size(), MSG_TRUNC,
                                          reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            continue;  // a pending ICMP error, read with its address from the error queue
        }
        const std::optional<std::size_t> index = activeQuery(from);
        if (!index)
            continue;  // not a server being queried, or its query is over
        if (std::size_t(length) > buffer_.size()) {
            finish(*index, QueryOutcome::State::Failed, Winsock::WSAEMSGSIZE);
            continue;
        }
        accept(*index, std::string(buffer_.data(), std::size_t(length)), Clock::now());
    }
}

void QueryEngine::accept(std::size_t index, std::string datagram, Clock::time_point now)
{
    Query& query = queries_[index];
    QueryOutcome& outcome = outcomes_[index];
    auto& kept = outcome.datagrams;
    if (!ReplyScanner::hasReplyHeader(datagram)) {
        query.strayDatagram = true;  // a real reply may still come
        return;
    }
    if (std::find(kept.begin(), kept.end(), datagram) != kept.end())
        return;  // a copy: the answer to another attempt, or duplicated on the way
    const bool continuation = ReplyScanner::isContinuation(datagram);
    if (!continuation && query.gathering)
        return;  // the reply to another attempt; the first one stands
    if (kept.size() >= kMaxDatagramsPerReply) {
        outcome.truncated = true;
        return;
    }
    if (!continuation) {
        kept.insert(kept.begin(), std::move(datagram));
        query.gathering = true;
        query.firstDatagramAt = now;
        outcome.pingMs = std::chrono::duration<double, std::milli>(now - query.sentAt).count();
        query.quietGap = quietGapFor(*outcome.pingMs);
        outcome.afterRetry = outcome.attempts > 1;
        --awaiting_;
    } else {
        kept.push_back(std::move(datagram));  // before the first datagram it waits for it
        if (!query.gathering) {
            if (!query.restPingMs) {
                query.restPingMs =
                    std::chrono::duration<double, std::milli>(now - query.sentAt).count();
                query.restAfterRetry = outcome.attempts > 1;
            }
            return;
        }
    }
    const auto timeout = std::chrono::milliseconds(options_.timeoutMs);
    query.deadline = std::min(now + query.quietGap, query.firstDatagramAt + timeout);
}

// Only datagrams shaped as the rest of a split reply came, and no attempt is
// left: the beginning was lost, or the server's reply has an empty settings
// line, which looks the same. The status reply reads them as the window
// would, as a reply of its own.
void QueryEngine::answerWithoutBeginning(std::size_t index)
{
    QueryOutcome& outcome = outcomes_[index];
    outcome.pingMs = queries_[index].restPingMs;
    outcome.afterRetry = queries_[index].restAfterRetry;
    finish(index, QueryOutcome::State::Answered);
}

QueryEngine::Clock::duration QueryEngine::quietGapFor(double pingMs) const
{
    const double gapMs = std::clamp(pingMs / 2, options_.quietGapMinMs, options_.quietGapMaxMs);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(gapMs));
}

void QueryEngine::finish(std::size_t index, QueryOutcome::State state, int winsockError)
{
    QueryOutcome& outcome = outcomes_[index];
    if (!queries_[index].gathering)
        --awaiting_;
    outcome.state = state;
    outcome.winsockError = winsockError;
    if (state == QueryOutcome::State::Answered)
        ++answered_;
    if (state != QueryOutcome::State::Answered)
        outcome.datagrams.clear();
    active_.erase(keyOf(servers_[index]));
    ++finished_;
}

std::optional<std::size_t> QueryEngine::activeQuery(const sockaddr_in& from) const
{
    const auto found = active_.find(keyOf(from));
    if (found == active_.end())
        return std::nullopt;
    return found->second;
}
