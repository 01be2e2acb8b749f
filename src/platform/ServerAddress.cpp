// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/ServerAddress.h"

#include "platform/PlatformErrors.h"
#include "platform/SocketAddress.h"

namespace ServerAddress {

QString tooLongText()
{
    return QStringLiteral("The server name is too long: at most %1 characters.")
        .arg(kMaxHostLength);
}

Split split(const QString& address, const QString& defaultPort)
{
    if (address.isEmpty())
        return {std::nullopt, QStringLiteral("Empty address")};
    const qsizetype colon = address.indexOf(u':');
    const qsizetype hostLength = colon >= 0 ? colon : address.size();
    // Without a port the window counts the whole text, and one more, in 8
    // bits; with one it counts only the host part, held at the counter's top.
    if (colon < 0 && hostLength + 1 > kMaxAddressLength)
        return {std::nullopt, ERangeError().message()};
    if (hostLength > kMaxHostLength)
        return {std::nullopt, tooLongText()};
    if (colon < 0)
        return {Parts{address, defaultPort}, {}};
    return {Parts{address.left(colon), address.mid(colon + 1)}, {}};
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
