#include "LoopbackEcho.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

LoopbackSocket::LoopbackSocket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot bind a socket on 127.0.0.1");
    port_ = ntohs(address.sin_port);
}

LoopbackSocket::~LoopbackSocket()
{
    ::close(fd_);
}

bool LoopbackSocket::receive(int timeoutMs)
{
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) != 1)
        return false;
    socklen_t length = sizeof sender_;
    return ::recvfrom(fd_, scratch_, sizeof scratch_, 0, reinterpret_cast<sockaddr*>(&sender_),
                      &length)
           >= 0;
}

void LoopbackSocket::reply(std::string_view bytes)
{
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&sender_),
             sizeof sender_);
}

void LoopbackSocket::connectTo(std::uint16_t port)
{
    const sockaddr_in address = loopback(port);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot connect on 127.0.0.1");
}

void LoopbackSocket::send(std::string_view bytes)
{
    ::send(fd_, bytes.data(), bytes.size(), 0);
}

long LoopbackSocket::receiveInto(char* buffer, std::size_t size, int timeoutMs)
{
    pollfd waiting{fd_, POLLIN, 0};
    if (::poll(&waiting, 1, timeoutMs) != 1)
        return -1;
    return long(::recv(fd_, buffer, size, 0));
}

LoopbackEcho::LoopbackEcho(std::string reply) : reply_(std::move(reply)), thread_([this] { run(); })
{
}

LoopbackEcho::~LoopbackEcho()
{
    stop_ = true;
    thread_.join();
}

void LoopbackEcho::run()
{
    while (!stop_) {
        if (socket_.receive(50))
            socket_.reply(reply_);
    }
}
