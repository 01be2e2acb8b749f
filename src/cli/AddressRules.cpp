// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/AddressRules.h"

#include "cli/Messages.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

// The resolver stops reading at any of these.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Leaves the judgement to inet_pton, which takes a bare literal only, without brackets or a port.
bool isIpv6Literal(const QString& text)
{
    in6_addr address{};
    return ::inet_pton(AF_INET6, text.toLatin1().constData(), &address) == 1;
}

}  // namespace

namespace AddressRules {

std::optional<QString> refusal(const QString& address)
{
    // Three spellings are caught: "[::1]:27500" by its bracket, "::1" as a whole, and "::1:27500"
    // by the part before its last colon, since 27500 is too long for an IPv6 group. "host:27500"
    // passes, as "host" is no literal.
    const qsizetype lastColon = address.lastIndexOf(u':');
    if (address.startsWith(u'[') || isIpv6Literal(address)
        || (lastColon > 0 && isIpv6Literal(address.left(lastColon))))
        return Messages::ipv6NotSupported();
    if (std::any_of(address.begin(), address.end(), isSpace))
        return Messages::spaceInside();
    return std::nullopt;
}

std::optional<QString> portRefusal(quint16 port)
{
    if (port == 0)
        return Messages::portZero();
    return std::nullopt;
}

}  // namespace AddressRules
