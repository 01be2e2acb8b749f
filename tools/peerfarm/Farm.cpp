// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/Farm.h"

#include "peerfarm/FarmError.h"
#include "query/StatusExchange.h"

#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

namespace peerfarm {
namespace {

// Replies waiting to be sent; requests beyond are dropped, so that a flood
// cannot make the farm grow without bound.
constexpr std::size_t kMostDue = 200000;
constexpr int kEventsPerWait = 256;
// Epoll keys of the two descriptors that are no server.
constexpr std::uint64_t kStopKey = UINT64_MAX, kStdinKey = UINT64_MAX - 1;

// A farm of thousands of servers needs more descriptors than the usual soft
// limit of 1,024.
void raiseDescriptorLimit(std::size_t needed)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= needed)
        return;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, needed);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

bool isStatusRequest(const char* bytes, std::size_t size)
{
    return size >= kStatusRequest.size()
           && std::memcmp(bytes, kStatusRequest.data(), kStatusRequest.size()) == 0;
}

bool sameSender(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

[[noreturn]] void fail(const std::string& what)
{
    throw FarmError(what + ": " + std::strerror(errno));
}

// One datagram waiting on a socket, with the kernel's receive time.
struct Request {
    long size = -1;  // -1: nothing more to read
    sockaddr_in from{};
    std::int64_t arrivalNs = 0;
};

Request receive(int fd, char* bytes, std::size_t capacity)
{
    Request request;
    iovec data{bytes, capacity};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(timespec))> control{};
    msghdr message{};
    message.msg_name = &request.from;
    message.msg_namelen = sizeof request.from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    request.size = long(::recvmsg(fd, &message, MSG_DONTWAIT));
    if (request.size < 0)
        return request;
    request.arrivalNs = udppeer::realtimeNs();  // should the stamp be missing
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            request.arrivalNs = std::int64_t(stamp.tv_sec) * 1000000000 + stamp.tv_nsec;
        }
    return request;
}

// A server's delay counts from the request's arrival, not from the moment
// the farm came to read it.
std::chrono::steady_clock::time_point dueAt(std::int64_t arrivalNs, std::chrono::milliseconds delay)
{
    const auto waited =
        std::chrono::nanoseconds(std::max<std::int64_t>(0, udppeer::realtimeNs() - arrivalNs));
    return std::chrono::steady_clock::now() - waited + delay;
}

// Input that comes is read and thrown away; true at its end.
bool standardInputEnded()
{
    char sink[256];
    return ::read(STDIN_FILENO, sink, sizeof sink) <= 0;
}

}  // namespace

Farm::Farm(const FarmOptions& options) : timing_(options.timingFile)
{
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0)
        fail("cannot create an epoll descriptor");
    raiseDescriptorLimit(std::size_t(options.count) + 64);
    servers_.reserve(std::size_t(options.count));
    bindAll(options);
}

Farm::~Farm() { ::close(epoll_); }

void Farm::bindAll(const FarmOptions& options)
{
    for (int i = 0; i < options.count; ++i) {
        const int index = options.firstIndex + i;
        const sockaddr_in wanted = placeOf(options, index);
        udppeer::UdpPeer socket(wanted);
        if (!socket.isBound())
            fail("cannot bind " + udppeer::addressText(wanted));
        const int on = 1;
        if (::setsockopt(socket.descriptor(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0)
            fail("cannot ask for receive times");
        sockaddr_in address = wanted;
        address.sin_port = htons(socket.port());
        servers_.push_back({planServer(options.plan, index), std::move(socket), address, {}, 0});
        watch(servers_.back().socket.descriptor(), servers_.size() - 1);
    }
}

void Farm::watch(int fd, std::uint64_t key)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = key;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0)
        fail("cannot watch a descriptor");
}

void Farm::writeExpected(const std::string& path) const
{
    std::ofstream out(path);
    for (const Server& server : servers_)
        out << udppeer::addressText(server.address) << ' ' << server.plan.players << ' '
            << server.plan.delay.count() << ' ' << (server.plan.silent ? "silent" : "answering")
            << '\n';
    if (!out.flush())
        throw FarmError("cannot write " + path);
}

int Farm::attemptOf(Server& server, const sockaddr_in& from)
{
    if (server.inARow == 0 || !sameSender(server.lastSender, from)) {
        server.lastSender = from;
        server.inARow = 0;
    }
    return ++server.inARow;
}

void Farm::readRequests(std::size_t index)
{
    Server& server = servers_[index];
    char bytes[64];
    for (;;) {
        const Request request = receive(server.socket.descriptor(), bytes, sizeof bytes);
        if (request.size < 0)
            return;
        if (!isStatusRequest(bytes, std::size_t(request.size)))
            continue;
        const int attempt = attemptOf(server, request.from);
        if (server.plan.silent)
            timing_.unanswered(server.address, attempt, request.arrivalNs);
        else if (due_.size() < kMostDue)
            due_.push({dueAt(request.arrivalNs, server.plan.delay), index, request.from,
                       request.arrivalNs, attempt});
    }
}

void Farm::sendDue(Clock::time_point now)
{
    while (!due_.empty() && due_.top().at <= now) {
        const Due& reply = due_.top();
        Server& server = servers_[reply.server];
        for (const std::string& datagram : server.plan.datagrams)
            server.socket.sendTo(reply.to, datagram);
        timing_.answered(server.address, reply.attempt, reply.arrivalNs, udppeer::realtimeNs());
        due_.pop();
    }
}

// The time to the next reply due, to the nanosecond; none when none is due.
std::optional<timespec> Farm::waitTimeout(Clock::time_point now) const
{
    if (due_.empty())
        return std::nullopt;
    const auto wait = std::max(due_.top().at - now, Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

void Farm::run(int stopFd, bool watchStdin)
{
    watch(stopFd, kStopKey);
    if (watchStdin) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kStdinKey;
        // Epoll cannot watch a regular file or /dev/null, which poll calls
        // readable at once: such an input is read to its end, as poll would.
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, STDIN_FILENO, &event) != 0) {
            while (!standardInputEnded()) {
            }
            return timing_.flush();
        }
    }
    std::array<epoll_event, kEventsPerWait> events{};
    for (;;) {
        const std::optional<timespec> timeout = waitTimeout(Clock::now());
        if (!timeout)
            timing_.flush();  // idle: what the log holds is complete
        const int ready = ::epoll_pwait2(epoll_, events.data(), int(events.size()),
                                         timeout ? &*timeout : nullptr, nullptr);
        if (ready < 0 && errno != EINTR)
            fail("epoll_pwait2 failed");
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t key = events[std::size_t(i)].data.u64;
            if (key == kStopKey || (key == kStdinKey && standardInputEnded()))
                return timing_.flush();
            if (key < servers_.size())
                readRequests(std::size_t(key));
        }
        sendDue(Clock::now());
    }
}

}  // namespace peerfarm
