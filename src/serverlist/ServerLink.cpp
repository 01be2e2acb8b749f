// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ServerLink.h"

#include <algorithm>

namespace {

// How much of a refused link its message quotes.
constexpr qsizetype kQuotedLinkLength = 80;

bool isDecimalDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The link as a message may quote it: short, one line, nothing unprintable.
QString quoted(const QString& link)
{
    QString shown = link.left(kQuotedLinkLength);
    std::replace_if(
        shown.begin(), shown.end(), [](QChar c) { return !c.isPrint(); },
        QChar::ReplacementCharacter);
    return link.size() > kQuotedLinkLength ? shown + QStringLiteral("...") : shown;
}

ServerLink refused(const QString& link, const QString& why)
{
    return {std::nullopt, QStringLiteral("Cannot open the link \"%1\". %2").arg(quoted(link), why)};
}

QString schemePrefix() { return QLatin1String(kServerLinkScheme) + QStringLiteral("://"); }

// The port text of "host:port" is a decimal number of the range; the rest
// of the address is checkGameAddress's.
std::optional<QString> portProblem(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString port = address.mid(colon + 1);
    const bool number = !port.isEmpty() && port.size() <= 5
                        && std::all_of(port.begin(), port.end(), isDecimalDigit);
    const int value = number ? port.toInt() : 0;
    if (!number || value < 1 || value > 65535)
        return QStringLiteral("Its port must be a number from 1 to 65535.");
    return std::nullopt;
}

}  // namespace

ServerLink readServerLink(const QString& link)
{
    if (link.size() > kMaxServerLinkLength)
        return refused(
            link, QStringLiteral("It is longer than %1 characters.").arg(kMaxServerLinkLength));
    if (!link.startsWith(schemePrefix(), Qt::CaseInsensitive))
        return refused(link, QStringLiteral("It does not start with %1.").arg(schemePrefix()));
    QString address = link.mid(schemePrefix().size());
    if (address.endsWith(u'/'))
        address.chop(1);
    if (address.contains(u'/') || address.contains(u'?') || address.contains(u'#'))
        return refused(link, QStringLiteral("It names more than a server (a path or a query)."));
    if (address.contains(u'@') || address.contains(u'%'))
        return refused(link, QStringLiteral("It holds a user name or an escape."));
    if (const auto problem = portProblem(address))
        return refused(link, *problem);
    const CheckedAddress checked = checkGameAddress(address);
    if (!checked.address)
        return refused(link, checked.problem->text);
    return {checked.address, {}};
}
