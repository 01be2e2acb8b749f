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
    constexpr std::uint32_t kMulticastMask = 0xF0000000;
    constexpr std::uint32_t kMulticastNet = 0xE0000000;
    return endpoint.address != INADDR_ANY && endpoint.address != INADDR_BROADCAST
           && (endpoint.address & kMulticastMask) != kMulticastNet && endpoint.port != 0;
}
