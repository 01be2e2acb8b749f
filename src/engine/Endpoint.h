// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <netinet/in.h>

#include <cstdint>

// An IPv4 address and UDP port, both in host byte order.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;

    friend bool operator==(const Endpoint&, const Endpoint&) = default;
    // One number per endpoint, for hashing.
    std::uint64_t key() const { return (std::uint64_t(address) << 16) | port; }
    sockaddr_in toSockaddr() const;
    static Endpoint fromSockaddr(const sockaddr_in& address);
    // "a.b.c.d:port", as an address list holds it.
    QString text() const;
};

// Whether a datagram may be sent to it as to a game server or a master: not
// in 0.0.0.0/8, not multicast (224.0.0.0/4), not 255.255.255.255, not port 0.
bool isServerEndpoint(const Endpoint& endpoint);
