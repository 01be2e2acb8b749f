// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/DatagramSocket.h"

#include "core/SocketAddress.h"
#include "query/StatusExchange.h"

#include <linux/errqueue.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Many servers answer at once; a small buffer would drop their replies.
constexpr int kReceiveBufferBytes = 4 << 20;
// A pending error is returned by one read and cleared by it; more than a
// few in a row means the socket itself is failing.
constexpr int kReadTries = 4;

}  // namespace

DatagramSocket::~DatagramSocket() { close(); }

int DatagramSocket::open()
{
    close();
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return SocketAddress::datagramError(errno);
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes, sizeof kReceiveBufferBytes);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        const int error = SocketAddress::datagramError(errno);
        close();
        return error;
    }
    buffer_.resize(kDatagramLimit);
    return 0;
}

void DatagramSocket::close()
{
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}

std::uint16_t DatagramSocket::localPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

DatagramSocket::SendResult DatagramSocket::sendTo(const Endpoint& to, std::string_view bytes)
{
    const sockaddr_in address = to.toSockaddr();
    for (;;) {
        if (::sendto(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&address), sizeof address)
            >= 0)
            return {};
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS)
            return {Sent::Busy, 0};
        return {Sent::Failed, SocketAddress::datagramError(errno)};
    }
}

std::optional<DatagramSocket::Datagram> DatagramSocket::read()
{
    for (int tries = 0; tries < kReadTries; ++tries) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's full length.
        const ssize_t length = ::recvfrom(socket_, buffer_.data(), buffer_.size(), MSG_TRUNC,
                                          reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (length >= 0) {
            const bool tooLong = std::size_t(length) > buffer_.size();
            return Datagram{Endpoint::fromSockaddr(from),
                            std::string_view(buffer_.data(), tooLong ? 0 : std::size_t(length)),
                            tooLong};
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        // A pending ICMP error, read with its address from the error queue.
    }
    return std::nullopt;
}

std::optional<DatagramSocket::PeerError> DatagramSocket::readError()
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
            return std::nullopt;
        }
        for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part))
            if (part->cmsg_level == IPPROTO_IP && part->cmsg_type == IP_RECVERR) {
                const auto* error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(part));
                return PeerError{Endpoint::fromSockaddr(offender),
                                 SocketAddress::datagramError(int(error->ee_errno))};
            }
    }
}
