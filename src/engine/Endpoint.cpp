// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/Endpoint.h"

#include <arpa/inet.h>

#include <algorithm>

// Converts endpoints to and from the network-order sockaddr_in of the socket calls, and judges
// which addresses may be used. Bytes are swapped only in the two conversions, so text() and the
// range checks can shift plain numbers with the first octet on top. isServerEndpoint accepts
// private addresses; keeping those out of a public master's list is left to masterMayList.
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

namespace {

struct Block {
    std::uint32_t network;
    int prefixBits;
    bool holds(std::uint32_t address) const
    {
        return (address ^ network) >> (32 - prefixBits) == 0;
    }
};

constexpr Block kLocalBlocks[] = {
    {0x00000000, 8},  {0x7F000000, 8},  {0xA9FE0000, 16}, {0x0A000000, 8},
    {0xAC100000, 12}, {0xC0A80000, 16}, {0x64400000, 10},
};

}  // namespace

bool isLocalAddress(std::uint32_t address)
{
    return std::ranges::any_of(kLocalBlocks,
                               [address](const Block& block) { return block.holds(address); });
}

bool masterMayList(const Endpoint& master, const Endpoint& server)
{
    return isLocalAddress(master.address) || !isLocalAddress(server.address);
}
