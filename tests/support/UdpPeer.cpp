// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "support/UdpPeer.h"

#include <string_view>

namespace {

// Borrows the array's memory without copying it, so the view must not outlive the call it is
// passed to. The explicit size keeps zero bytes inside a datagram.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

}  // namespace

std::optional<QByteArray> UdpPeer::receive(int timeoutMs)
{
    const auto bytes = udppeer::UdpPeer::receive(std::chrono::milliseconds(timeoutMs));
    // Tests for a result, not for bytes: a received empty datagram becomes an empty array,
    // distinct from nothing.
    if (!bytes)
        return std::nullopt;
    return QByteArray::fromStdString(*bytes);
}

void UdpPeer::reply(const QByteArray& bytes) { udppeer::UdpPeer::reply(view(bytes)); }

void UdpPeer::sendTo(const sockaddr_in& to, const QByteArray& bytes)
{
    udppeer::UdpPeer::sendTo(to, view(bytes));
}

void UdpPeer::send(const QByteArray& bytes) { udppeer::UdpPeer::send(view(bytes)); }

int UdpPeer::receiveError(int timeoutMs)
{
    return udppeer::UdpPeer::receiveError(std::chrono::milliseconds(timeoutMs));
}
