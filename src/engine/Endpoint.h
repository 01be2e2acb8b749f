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

// An address of this machine or of a network behind it: loopback
// (127.0.0.0/8), "this network" (0.0.0.0/8), link-local (169.254.0.0/16),
// private (10.0.0.0/8, 172.16.0.0/12, 192.168.0.0/16) or shared
// (100.64.0.0/10).
bool isLocalAddress(std::uint32_t address);

// Whether a master may name this server: a master on a public address
// lists public servers only, so that no list on the Internet can make the
// program ask services on this machine or its network; a master on a
// local address (a LAN's own, or the tests') may list local servers too.
bool masterMayList(const Endpoint& master, const Endpoint& server);
