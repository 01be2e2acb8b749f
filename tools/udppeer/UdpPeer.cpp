// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "udppeer/UdpPeer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <utility>

namespace udppeer {
namespace {

// Wraps one UDP socket per UdpPeer, which owns the descriptor and closes it when destroyed. The
// binding constructors report failure through isBound(), while connectedTo() throws. Both receive
// calls first wait in poll() and then store the sender, which reply() uses as its target. The free
// functions build on this: the status queries send one request and gather datagrams until a wait
// runs out, and the port helpers test a port by binding it for a moment.
constexpr std::size_t kLargestDatagram = 65536;

int udpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw PeerError(std::string("cannot create a UDP socket: ") + std::strerror(errno));
    return fd;
}

// Asks the kernel, since it picks the port when a socket is bound to port 0 or connected unbound.
// If the call fails, the zeroed address gives port 0.
std::uint16_t localPort(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

}  // namespace

sockaddr_in socketAddress(std::uint32_t host, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(port);
    return a;
}

sockaddr_in loopback(std::uint16_t port) { return socketAddress(INADDR_LOOPBACK, port); }

std::string addressText(const sockaddr_in& address)
{
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ':' + std::to_string(ntohs(address.sin_port));
}

std::int64_t realtimeNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Widened before multiplying, as the product needs 64 bits even where time_t has 32.
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

UdpPeer::UdpPeer(std::uint16_t port) : UdpPeer(loopback(port)) {}

UdpPeer::UdpPeer(const sockaddr_in& local) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    // On failure port_ stays 0 and bound_ false; a descriptor that was made is still closed by the
    // destructor.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return;
    port_ = localPort(fd_);
    bound_ = true;
}

// Takes over the descriptor. bound_ stays false, as isBound() speaks only of the binding
// constructors.
UdpPeer::UdpPeer(int fd) : fd_(fd), port_(localPort(fd)) {}

// A socket connected to a port nobody holds may get that very port as its
// own: it would then hear its own datagrams. Such a socket is replaced.
UdpPeer UdpPeer::connectedTo(std::uint16_t port)
{
    const sockaddr_in to = loopback(port);
    for (;;) {
        const int fd = udpSocket();
        // Connecting a UDP socket sends nothing; it only fixes the peer, so it works even when
        // nobody listens there.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd);
            throw PeerError("cannot address 127.0.0.1:" + std::to_string(port));
        }
        if (localPort(fd) != port)
            return UdpPeer(fd);
        ::close(fd);
    }
}

UdpPeer::UdpPeer(UdpPeer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      bound_(other.bound_),
      port_(other.port_),
      lastSender_(other.lastSender_)
{
}

UdpPeer::~UdpPeer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool UdpPeer::waitReadable(std::chrono::milliseconds timeout)
{
    pollfd watched{fd_, POLLIN, 0};
    // Zero returns at once and a negative timeout waits without end. A pending socket error also
    // makes poll() return 1, so the receive that follows gets to report it. A signal that
    // interrupts the wait counts as a timeout.
    return ::poll(&watched, 1, static_cast<int>(timeout.count())) == 1;
}

std::optional<std::string> UdpPeer::receive(std::chrono::milliseconds timeout)
{
    if (!waitReadable(timeout))
        return std::nullopt;
    std::string bytes(kLargestDatagram, '\0');
    socklen_t length = sizeof lastSender_;
    // MSG_TRUNC makes the result the datagram's full length even if it was cut, which is how the
    // check below notices one that did not fit.
    const ssize_t got = ::recvfrom(fd_, bytes.data(), bytes.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&lastSender_), &length);
    if (got < 0 || std::size_t(got) > bytes.size())
        return std::nullopt;
    bytes.resize(std::size_t(got));
    return bytes;
}

long UdpPeer::receiveInto(char* buffer, std::size_t size, std::chrono::milliseconds timeout)
{
    if (!waitReadable(timeout))
        return -1;
    socklen_t length = sizeof lastSender_;
    // Without MSG_TRUNC a longer datagram is cut to `size` with no sign of it, so the caller's
    // buffer has to be large enough.
    return long(
        ::recvfrom(fd_, buffer, size, 0, reinterpret_cast<sockaddr*>(&lastSender_), &length));
}

// Needs an earlier receive() or receiveInto(); receiveError() and drain() don't record a sender.
void UdpPeer::reply(std::string_view bytes) { sendTo(lastSender_, bytes); }

void UdpPeer::sendTo(const sockaddr_in& to, std::string_view bytes)
{
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

bool UdpPeer::connectTo(const sockaddr_in& to)
{
    return ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

bool UdpPeer::connectTo(std::uint16_t loopbackPort) { return connectTo(loopback(loopbackPort)); }

void UdpPeer::send(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), 0); }

void UdpPeer::sendRetrying(std::string_view bytes)
{
    // The failing send takes the pending error off the socket, so the second can go out.
    if (::send(fd_, bytes.data(), bytes.size(), 0) < 0)
        ::send(fd_, bytes.data(), bytes.size(), 0);
}

int UdpPeer::receiveError(std::chrono::milliseconds timeout)
{
    if (!waitReadable(timeout))
        return -1;
    char byte = 0;
    // One byte is enough, as only success matters; the datagram is used up by this.
    return ::recv(fd_, &byte, 1, MSG_TRUNC) >= 0 ? 0 : errno;
}

void UdpPeer::drain()
{
    std::array<char, 2048> sink{};
    // MSG_DONTWAIT turns an empty queue into an error, which ends the loop; an empty datagram
    // returns 0 and does not. The part of a datagram beyond the buffer is discarded with it.
    while (::recv(fd_, sink.data(), sink.size(), MSG_DONTWAIT) >= 0) {
    }
}

std::uint16_t UdpPeer::unusedPort()
{
    // The probe gives its port back on return, so another socket may take it before the caller
    // does.
    const UdpPeer probe;
    return probe.port();
}

std::vector<std::string> queryStatusExpecting(std::uint16_t port, std::size_t expected,
                                              std::chrono::milliseconds patience,
                                              std::chrono::milliseconds quiet)
{
    UdpPeer peer = UdpPeer::connectedTo(port);
    // The length is four 0xFF bytes plus the six of "status", without the terminating zero.
    peer.sendRetrying(std::string_view("\xFF\xFF\xFF\xFF"
                                       "status",
                                       10));
    std::vector<std::string> replies;
    // With two expected, the first two waits last up to `patience` and later ones `quiet`. An
    // error ends the collection just as a timeout does.
    while (auto datagram = peer.receive(replies.size() < expected ? patience : quiet))
        replies.push_back(std::move(*datagram));
    return replies;
}

std::vector<std::string> queryStatus(std::uint16_t port, std::chrono::milliseconds firstWait,
                                     std::chrono::milliseconds quiet)
{
    return queryStatusExpecting(port, 1, firstWait, quiet);
}

bool udpPortFree(std::uint16_t port)
{
    const int fd = udpSocket();
    const sockaddr_in any = socketAddress(INADDR_ANY, port);
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    ::close(fd);
    return free;
}

// Below the system's range of ephemeral ports, so that no client socket is
// handed the port between the choice and the server's bind.
std::uint16_t pickFreeUdpPort()
{
    constexpr int first = 27600, count = 5000;
    // Mixing in the process id gives processes started in the same second different sequences;
    // being static, the generator goes on from call to call.
    static std::minstd_rand random(static_cast<unsigned>(::getpid())
                                   ^ static_cast<unsigned>(::time(nullptr)));
    // Draws can repeat, so this bounds the attempts and does not promise that each port was tried.
    for (int attempt = 0; attempt < count; ++attempt) {
        // The remainder is 0 to 4999, so the port lies between 27600 and 32599.
        const auto port = static_cast<std::uint16_t>(first + random() % count);
        if (udpPortFree(port))
            return port;
    }
    throw PeerError("no free UDP port");
}

}  // namespace udppeer
