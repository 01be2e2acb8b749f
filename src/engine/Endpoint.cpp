// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/Endpoint.h"

#include <arpa/inet.h>

sockaddr_in Endpoint::toSockaddr() const
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    to.sin_port = htons(port);
    return to;
}

Endpoint Endpoint::fromSockaddr(const sockaddr_in& address)
{
    return Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

QString Endpoint::text() const
{
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF)
        .arg(port);
}

bool isServerEndpoint(const Endpoint& endpoint)
{
    const std::uint32_t host = endpoint.address;
    const bool thisNetwork = (host >> 24) == 0;  // 0.0.0.0/8: no host has such an address
    const bool multicast = (host >> 28) == 0xE;  // 224.0.0.0/4
    return !thisNetwork && !multicast && host != INADDR_BROADCAST && endpoint.port != 0;
}
