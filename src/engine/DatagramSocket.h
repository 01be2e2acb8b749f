// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Endpoint.h"
#include "engine/Moment.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// One unconnected, non-blocking UDP socket for a whole run: requests to any
// number of peers leave from it, and ICMP errors about each peer come back
// on its error queue with the peer's address.
//
// Times of datagrams are the kernel's: each datagram read carries the
// moment it reached the socket (its receive timestamp), and each send the
// moment right after it left, both on the clock the kernel stamps with
// (the realtime clock), so that neither a late read nor a burst of sends
// changes a round trip measured with them.
class DatagramSocket {
public:
    using WallClock = engine::WallClock;

    // The longest payload a UDP datagram over IPv4 holds: a master's list
    // datagram may be that long (a status reply may not: kDatagramLimit).
    static constexpr std::size_t kLargestDatagram = 65507;

    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // Opens and binds the socket; the Winsock error number on failure, else 0.
    int open();
    void close();
    bool isOpen() const { return socket_ >= 0; }
    int descriptor() const { return socket_; }
    std::uint16_t localPort() const;
    // The bytes the kernel lets datagrams take in the receive queue.
    std::size_t receiveBufferBytes() const { return receiveBufferBytes_; }
    // Datagrams the kernel dropped because the receive queue was full, as
    // last reported with a datagram read.
    std::uint32_t drops() const { return drops_; }

    enum class Sent { Yes, Busy, Failed };
    struct SendResult {
        Sent sent = Sent::Yes;
        int winsockError = 0;  // for Failed
        engine::Moment at;     // for Yes: right after it left
    };
    // Busy: the socket's buffer is full for now; try again soon.
    SendResult sendTo(const Endpoint& to, std::string_view bytes);

    // The most datagrams one system call of sendEach sends. Each of them
    // is taken as leaving right after that call, though the first left as
    // many sends before (5 to 10 microseconds each on loopback): few
    // enough that its ping is short by a tenth of a millisecond at most.
    static constexpr std::size_t kBatchSize = 16;
    struct BatchResult {
        std::size_t sent = 0;  // the first `sent` of the datagrams left
        SendResult stopped;    // when not all left: why the next did not (Busy or Failed)
    };
    // The same bytes to each of `to` in order, kBatchSize in a system call,
    // until one cannot leave; `at` gets the moment each one left (it holds
    // as many as `to`).
    BatchResult sendEach(std::span<const Endpoint> to, std::string_view bytes,
                         std::span<engine::Moment> at);

    struct Datagram {
        Endpoint from;
        std::string_view bytes;         // in the socket's buffer, until the next read
        bool tooLong = false;           // longer than kLargestDatagram: bytes holds none of it
        WallClock::time_point arrival;  // the kernel's receive timestamp
    };
    // The next waiting datagram, or nothing when none is waiting.
    std::optional<Datagram> read();

    struct PeerError {
        Endpoint about;
        int winsockError = 0;
    };
    // The next ICMP error from the error queue, or nothing.
    std::optional<PeerError> readError();

private:
    void readControl(struct msghdr& message, Datagram& datagram);

    int socket_ = -1;
    std::size_t receiveBufferBytes_ = 0;
    std::uint32_t drops_ = 0;
    std::vector<char> buffer_;
};
