// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Endpoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// One unconnected, non-blocking UDP socket for a whole run: requests to any
// number of peers leave from it, and ICMP errors about each peer come back
// on its error queue with the peer's address.
class DatagramSocket {
public:
    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // Opens and binds the socket; the Winsock error number on failure, else 0.
    int open();
    void close();
    int descriptor() const { return socket_; }
    std::uint16_t localPort() const;

    enum class Sent { Yes, Busy, Failed };
    struct SendResult {
        Sent sent = Sent::Yes;
        int winsockError = 0;  // for Failed
    };
    // Busy: the socket's buffer is full for now; try again soon.
    SendResult sendTo(const Endpoint& to, std::string_view bytes);

    struct Datagram {
        Endpoint from;
        std::string_view bytes;  // in the socket's buffer, until the next read
        bool tooLong = false;    // longer than the buffer: bytes holds none of it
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
    int socket_ = -1;
    std::vector<char> buffer_;
};
