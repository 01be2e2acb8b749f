// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/Farm.h"

#include "peerfarm/FarmError.h"
#include "query/StatusExchange.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace peerfarm {
namespace {

constexpr std::size_t kFirstSocket = 2;  // after the stop pipe and standard input
// Replies waiting to be sent; requests beyond are dropped, so that a flood
// cannot make the farm grow without bound.
constexpr std::size_t kMostDue = 200000;

// A farm of hundreds of servers needs more descriptors than the usual soft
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

}  // namespace

Farm::Farm(const FarmOptions& options)
{
    for (int i = 0; i < options.count; ++i)
        plans_.push_back(planServer(options.plan, i));
    watched_.push_back({-1, POLLIN, 0});
    watched_.push_back({-1, POLLIN, 0});
    raiseDescriptorLimit(plans_.size() + 64);
    sockets_.reserve(plans_.size());
    bindAll(options.firstPort);
}

void Farm::bindAll(int firstPort)
{
    for (std::size_t i = 0; i < plans_.size(); ++i) {
        const auto wanted = static_cast<std::uint16_t>(firstPort == 0 ? 0 : firstPort + int(i));
        udppeer::UdpPeer& socket = sockets_.emplace_back(wanted);
        if (!socket.isBound())
            throw FarmError("cannot bind 127.0.0.1:" + std::to_string(wanted) + ": "
                            + std::strerror(errno));
        watched_.push_back({socket.descriptor(), POLLIN, 0});
    }
}

void Farm::writeExpected(const std::string& path) const
{
    std::ofstream out(path);
    for (std::size_t i = 0; i < plans_.size(); ++i)
        out << "127.0.0.1:" << sockets_[i].port() << ' ' << plans_[i].players << '\n';
    if (!out.flush())
        throw FarmError("cannot write " + path);
}

void Farm::readRequests(std::size_t server, Clock::time_point now)
{
    udppeer::UdpPeer& socket = sockets_[server];
    char bytes[64];
    for (;;) {
        const long got = socket.receiveInto(bytes, sizeof bytes, std::chrono::milliseconds(0));
        if (got < 0)
            return;
        if (isStatusRequest(bytes, std::size_t(got)) && due_.size() < kMostDue)
            due_.push({now + plans_[server].delay, server, socket.lastSender()});
    }
}

void Farm::sendDue(Clock::time_point now)
{
    while (!due_.empty() && due_.top().at <= now) {
        const Due& reply = due_.top();
        for (const std::string& datagram : plans_[reply.server].datagrams)
            sockets_[reply.server].sendTo(reply.to, datagram);
        due_.pop();
    }
}

int Farm::pollTimeout(Clock::time_point now) const
{
    if (due_.empty())
        return -1;
    const auto wait = due_.top().at - now;
    // Rounded up: waking a little early would only spin.
    return int(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

void Farm::run(int stopFd, bool watchStdin)
{
    watched_[0].fd = stopFd;
    watched_[1].fd = watchStdin ? STDIN_FILENO : -1;  // poll passes over -1
    for (;;) {
        const int ready = ::poll(watched_.data(), watched_.size(), pollTimeout(Clock::now()));
        if (ready < 0 && errno != EINTR)
            throw FarmError(std::string("poll failed: ") + std::strerror(errno));
        if (watched_[0].revents != 0)
            return;
        char sink[256];
        if (watched_[1].revents != 0 && ::read(STDIN_FILENO, sink, sizeof sink) <= 0)
            return;
        const auto now = Clock::now();
        for (std::size_t i = kFirstSocket; ready > 0 && i < watched_.size(); ++i)
            if (watched_[i].revents & POLLIN)
                readRequests(i - kFirstSocket, now);
        sendDue(Clock::now());
    }
}

}  // namespace peerfarm
