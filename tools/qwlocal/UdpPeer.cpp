#include "qwlocal/UdpPeer.h"

#include "qwlocal/QwLocalError.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <ctime>
#include <random>
#include <cerrno>
#include <cstring>

namespace qwlocal {
namespace {

constexpr std::size_t kLargestDatagram = 65536;

sockaddr_in address(uint32_t host, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    a.sin_port = htons(port);
    return a;
}

int udpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw QwLocalError(std::string("cannot create a UDP socket: ") + std::strerror(errno));
    return fd;
}

uint16_t localPort(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
}

}  // namespace

// A socket connected to a port nobody holds may get that very port as its
// own: it would then hear its own datagrams. Such a socket is replaced.
UdpPeer::UdpPeer(uint16_t port)
{
    const sockaddr_in to = address(INADDR_LOOPBACK, port);
    for (;;) {
        fd_ = udpSocket();
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            ::close(fd_);
            throw QwLocalError("cannot address 127.0.0.1:" + std::to_string(port));
        }
        if (localPort(fd_) != port) return;
        ::close(fd_);
    }
}

UdpPeer::~UdpPeer()
{
    ::close(fd_);
}

void UdpPeer::send(std::string_view bytes)
{
    // A refused earlier datagram is reported on the next call; try once more.
    if (::send(fd_, bytes.data(), bytes.size(), 0) < 0)
        ::send(fd_, bytes.data(), bytes.size(), 0);
}

std::optional<std::string> UdpPeer::receive(std::chrono::milliseconds timeout)
{
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
    std::string buffer(kLargestDatagram, '\0');
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n < 0) return std::nullopt;
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

void UdpPeer::drain()
{
    std::array<char, 2048> sink{};
    while (::recv(fd_, sink.data(), sink.size(), MSG_DONTWAIT) >= 0) {
    }
}

std::vector<std::string> queryStatus(uint16_t port, std::chrono::milliseconds firstWait,
                                     std::chrono::milliseconds quiet)
{
    UdpPeer peer(port);
    peer.send(std::string_view("\xFF\xFF\xFF\xFF" "status", 10));
    std::vector<std::string> replies;
    for (auto wait = firstWait; auto datagram = peer.receive(wait); wait = quiet)
        replies.push_back(std::move(*datagram));
    return replies;
}

bool udpPortFree(uint16_t port)
{
    const int fd = udpSocket();
    const sockaddr_in any = address(INADDR_ANY, port);
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0;
    ::close(fd);
    return free;
}

// Below the system's range of ephemeral ports, so that no client socket is
// handed the port between the choice and the server's bind.
uint16_t pickFreeUdpPort()
{
    constexpr int first = 27600, count = 5000;
    static std::minstd_rand random(static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr)));
    for (int attempt = 0; attempt < count; ++attempt) {
        const auto port = static_cast<uint16_t>(first + random() % count);
        if (udpPortFree(port)) return port;
    }
    throw QwLocalError("no free UDP port");
}

}  // namespace qwlocal
