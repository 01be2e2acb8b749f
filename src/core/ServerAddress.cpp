// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/ServerAddress.h"

#include "core/PlatformErrors.h"
#include "core/SocketAddress.h"

namespace ServerAddress {

Split split(const QString& address, const QString& defaultPort)
{
    if (address.isEmpty())
        return {std::nullopt, Refusal::Empty};
    const qsizetype colon = address.indexOf(u':');
    const qsizetype hostLength = colon >= 0 ? colon : address.size();
    // Without a port the window counts the whole text, and one more, in 8
    // bits; with one it counts only the host part, held at the counter's top.
    if (colon < 0 && hostLength + 1 > kMaxAddressLength)
        return {std::nullopt, Refusal::TooLongToCount};
    if (hostLength > kMaxHostLength)
        return {std::nullopt, Refusal::HostTooLong};
    if (colon < 0)
        return {Parts{address, defaultPort}};
    return {Parts{address.left(colon), address.mid(colon + 1)}};
}

Port resolvePort(const QString& port)
{
    try {
        return {SocketAddress::resolvePort(port), {}};
    } catch (const EPlatformError& e) {
        return {std::nullopt, e.message()};
    }
}

}  // namespace ServerAddress
