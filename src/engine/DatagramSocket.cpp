// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/DatagramSocket.h"

#include "core/SocketAddress.h"
#include "query/StatusExchange.h"

#include <linux/errqueue.h>
#include <netinet/ip.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// Many servers answer at once; a small buffer would drop their replies.
// The kernel grants at most its own limit (net.core.rmem_max).
constexpr int kReceiveBufferBytes = 4 << 20;
// A pending error is returned by one read and cleared by it; more than a
// few in a row means the socket itself is failing.
constexpr int kReadTries = 4;
// What comes with a datagram: its receive timestamp and the drop count.
constexpr std::size_t kDatagramControlBytes =
    CMSG_SPACE(sizeof(timespec)) + CMSG_SPACE(sizeof(std::uint32_t));

DatagramSocket::WallClock::time_point fromTimespec(const timespec& time)
{
    const auto sinceEpoch =
        std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    return DatagramSocket::WallClock::time_point(
        std::chrono::duration_cast<DatagramSocket::WallClock::duration>(sinceEpoch));
}

// A message header: the peer's address (the sender's, for recvmsg), the
// data, the ancillary data.
msghdr messageHeader(sockaddr_in& from, iovec& data, char* control, std::size_t controlSize)
{
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = controlSize;
    return message;
}

// BRANNIX_RECEIVE_BUFFER (bytes) asks for less, as a system with a lower
// limit grants: the benchmarks measure the pacing on such a system.
int askedReceiveBuffer()
{
    bool ok = false;
    const int bytes = qEnvironmentVariableIntValue("BRANNIX_RECEIVE_BUFFER", &ok);
    return ok && bytes > 0 ? std::min(bytes, kReceiveBufferBytes) : kReceiveBufferBytes;
}

void enable(int socket, int level, int option)
{
    const int on = 1;
    ::setsockopt(socket, level, option, &on, sizeof on);
}

// What a failed send means, from its errno.
DatagramSocket::SendResult sendFailure(int error)
{
    if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS)
        return {DatagramSocket::Sent::Busy, 0, {}};
    return {DatagramSocket::Sent::Failed, SocketAddress::datagramError(error), {}};
}

}  // namespace

DatagramSocket::~DatagramSocket() { close(); }

int DatagramSocket::open()
{
    close();
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0)
        return SocketAddress::datagramError(errno);
    enable(socket_, IPPROTO_IP, IP_RECVERR);
    enable(socket_, SOL_SOCKET, SO_TIMESTAMPNS);
    enable(socket_, SOL_SOCKET, SO_RXQ_OVFL);
    const int asked = askedReceiveBuffer();
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    int granted = 0;
    socklen_t length = sizeof granted;
    if (::getsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &granted, &length) == 0 && granted > 0)
        receiveBufferBytes_ = std::size_t(granted);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        const int error = SocketAddress::datagramError(errno);
        close();
        return error;
    }
    buffer_.resize(kLargestDatagram);
    drops_ = 0;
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
            return {Sent::Yes, 0, engine::Moment::now()};
        if (errno != EINTR)
            return sendFailure(errno);
    }
}

DatagramSocket::BatchResult DatagramSocket::sendEach(std::span<const Endpoint> to,
                                                     std::string_view bytes,
                                                     std::span<engine::Moment> at)
{
    std::array<sockaddr_in, kBatchSize> addresses;
    std::array<mmsghdr, kBatchSize> messages;
    iovec data{const_cast<char*>(bytes.data()), bytes.size()};
    BatchResult result;
    while (result.sent < to.size()) {
        const std::size_t count = std::min(kBatchSize, to.size() - result.sent);
        for (std::size_t i = 0; i < count; ++i) {
            addresses[i] = to[result.sent + i].toSockaddr();
            messages[i] = {messageHeader(addresses[i], data, nullptr, 0), 0};
        }
        // After a partial count, the next call begins with the datagram
        // that did not leave, and its error tells why.
        const int sent = ::sendmmsg(socket_, messages.data(), unsigned(count), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0) {
            result.stopped = sendFailure(errno);
            return result;
        }
        const engine::Moment now = engine::Moment::now();
        std::fill_n(at.begin() + std::ptrdiff_t(result.sent), sent, now);
        result.sent += std::size_t(sent);
    }
    return result;
}

std::optional<DatagramSocket::Datagram> DatagramSocket::read()
{
    for (int tries = 0; tries < kReadTries; ++tries) {
        sockaddr_in from{};
        iovec into{buffer_.data(), buffer_.size()};
        alignas(cmsghdr) char control[kDatagramControlBytes];
        msghdr message = messageHeader(from, into, control, sizeof control);
        // MSG_TRUNC makes recvmsg return the datagram's full length.
        const ssize_t length = ::recvmsg(socket_, &message, MSG_TRUNC);
        if (length >= 0) {
            const bool tooLong = std::size_t(length) > buffer_.size();
            Datagram datagram{Endpoint::fromSockaddr(from),
                              std::string_view(buffer_.data(), tooLong ? 0 : std::size_t(length)),
                              tooLong,
                              {}};
            readControl(message, datagram);
            return datagram;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        // A pending ICMP error, read with its address from the error queue.
    }
    return std::nullopt;
}

// The receive timestamp and the drop count that came with a datagram; a
// datagram without a timestamp (none is expected) is taken as arriving now.
void DatagramSocket::readControl(msghdr& message, Datagram& datagram)
{
    bool stamped = false;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET)
            continue;
        if (part->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(part), sizeof stamp);
            datagram.arrival = fromTimespec(stamp);
            stamped = true;
        } else if (part->cmsg_type == SO_RXQ_OVFL) {
            std::memcpy(&drops_, CMSG_DATA(part), sizeof drops_);
        }
    }
    if (!stamped)
        datagram.arrival = WallClock::now();
}

std::optional<DatagramSocket::PeerError> DatagramSocket::readError()
{
    for (;;) {
        sockaddr_in offender{};
        alignas(cmsghdr) char control[512];
        iovec none{nullptr, 0};
        msghdr message = messageHeader(offender, none, control, sizeof control);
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
