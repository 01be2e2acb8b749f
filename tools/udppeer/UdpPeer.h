// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace udppeer {

// A socket that could not be made or connected; the message is one line.
class PeerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A UDP socket on the loopback interface: either bound to a port of
// 127.0.0.1 (a server that answers whoever sent last) or connected to one
// (a client that hears only that port).
class UdpPeer {
public:
    // Binds a free port, or the given one (check isBound()).
    explicit UdpPeer(std::uint16_t port = 0);
    // Binds this address and port (port 0: a free one); check isBound().
    explicit UdpPeer(const sockaddr_in& local);
    // Connected to 127.0.0.1:<port>, never on that very port itself; throws
    // PeerError when the socket cannot be made or connected.
    static UdpPeer connectedTo(std::uint16_t port);
    ~UdpPeer();
    UdpPeer(UdpPeer&& other) noexcept;
    UdpPeer& operator=(UdpPeer&&) = delete;
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    bool isBound() const { return bound_; }
    // The socket's own port.
    std::uint16_t port() const { return port_; }
    // For a caller that waits on many sockets at once with poll().
    int descriptor() const { return fd_; }

    // Waits for one datagram and remembers who sent it; nothing on timeout,
    // on an error (a refused earlier datagram) or when it did not fit.
    std::optional<std::string> receive(std::chrono::milliseconds timeout);
    // The same into the caller's buffer: the datagram's length, or -1.
    long receiveInto(char* buffer, std::size_t size, std::chrono::milliseconds timeout);
    // Sends to the sender of the last datagram received.
    void reply(std::string_view bytes);
    void sendTo(const sockaddr_in& to, std::string_view bytes);
    const sockaddr_in& lastSender() const { return lastSender_; }

    // Connects the socket to an address, so that an ICMP port unreachable
    // shows up as receiveError(); false when the connect failed.
    bool connectTo(const sockaddr_in& to);
    bool connectTo(std::uint16_t loopbackPort);
    void send(std::string_view bytes);
    // A refused earlier datagram is reported on the next send: then once more.
    void sendRetrying(std::string_view bytes);
    // Waits for the socket to be readable and returns errno of the recv
    // (0 when a datagram arrived, -1 on timeout).
    int receiveError(std::chrono::milliseconds timeout);
    // Throws away every datagram already waiting.
    void drain();

    // A port on 127.0.0.1 that nothing listens on at the moment of the call.
    static std::uint16_t unusedPort();

private:
    explicit UdpPeer(int fd);
    bool waitReadable(std::chrono::milliseconds timeout);

    int fd_ = -1;
    bool bound_ = false;
    std::uint16_t port_ = 0;
    sockaddr_in lastSender_{};
};

// 127.0.0.1:<port> as a socket address.
sockaddr_in loopback(std::uint16_t port);
// <host>:<port> as a socket address; the host in host byte order.
sockaddr_in socketAddress(std::uint32_t host, std::uint16_t port);
// "a.b.c.d:port".
std::string addressText(const sockaddr_in& address);

// Nanoseconds of CLOCK_REALTIME, the clock of the kernel's receive stamps
// (SO_TIMESTAMPNS): the tools' timing logs write it, so that one tool's
// times can be set against another's.
std::int64_t realtimeNs();

// Every datagram the server sends for one status request: waits up to
// firstWait for the first, then collects more until quiet passes without one.
std::vector<std::string>
queryStatus(std::uint16_t port,
            std::chrono::milliseconds firstWait = std::chrono::milliseconds(1000),
            std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

// The same for a reply known to come in `expected` datagrams: waits up to
// patience for each of those, then collects any more until quiet passes.
std::vector<std::string>
queryStatusExpecting(std::uint16_t port, std::size_t expected,
                     std::chrono::milliseconds patience = std::chrono::milliseconds(5000),
                     std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

// Whether a UDP socket may bind the port on every interface (as a server does).
bool udpPortFree(std::uint16_t port);

// A port that is free at the moment of asking, from 27600 to 32599.
std::uint16_t pickFreeUdpPort();

}  // namespace udppeer
