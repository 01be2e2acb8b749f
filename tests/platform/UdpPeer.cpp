/*
 * Opens a datagram socket in the constructor, closes it in the destructor, and in between sends at
 * once or waits for input with a time limit. Both receive calls go through waitReadable() first,
 * so a silent partner ends in a timeout. receive() leaves the sender in lastSender_, which reply()
 * uses, so a reply needs an earlier receive().
 */
#include "platform/UdpPeer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

UdpPeer::UdpPeer(quint16 port)
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(port);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return;
    // For port 0 the kernel picks the number, so it is read back from the socket.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    bound_ = true;
}

UdpPeer::~UdpPeer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool UdpPeer::waitReadable(int timeoutMs)
{
    pollfd watched{fd_, POLLIN, 0};
    // A pending socket error also wakes poll, which lets receiveError() collect it.
    return ::poll(&watched, 1, timeoutMs) == 1;
}

std::optional<QByteArray> UdpPeer::receive(int timeoutMs)
{
    if (!waitReadable(timeoutMs))
        return std::nullopt;
    QByteArray bytes(65536, '\0');
    socklen_t length = sizeof lastSender_;
    // MSG_TRUNC returns the datagram's full length, so one longer than the buffer is rejected
    // below.
    const ssize_t got = ::recvfrom(fd_, bytes.data(), bytes.size(), MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&lastSender_), &length);
    if (got < 0 || got > bytes.size())
        return std::nullopt;
    bytes.resize(got);
    return bytes;
}

void UdpPeer::reply(const QByteArray& bytes) { sendTo(lastSender_, bytes); }

void UdpPeer::sendTo(const sockaddr_in& to, const QByteArray& bytes)
{
    ::sendto(fd_, bytes.constData(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void UdpPeer::connectTo(const sockaddr_in& to)
{
    ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

void UdpPeer::send(const QByteArray& bytes) { ::send(fd_, bytes.constData(), bytes.size(), 0); }

int UdpPeer::receiveError(int timeoutMs)
{
    if (!waitReadable(timeoutMs))
        return -1;
    char byte = 0;
    return ::recv(fd_, &byte, 1, MSG_TRUNC) >= 0 ? 0 : errno;
}

quint16 UdpPeer::unusedPort()
{
    UdpPeer probe;
    return probe.port();
}
