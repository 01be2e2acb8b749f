// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/GameAddress.h"

#include "core/ServerAddress.h"
#include "query/StatusExchange.h"
#include "strings/ProgramStrings.h"

#include <algorithm>

namespace {

// Turns the spelling of a server address into a host and port, or into a problem tied to the
// address field. checkGameAddress splits the spelling, checks the host and resolves the port, in
// that order, and the first step to fail decides the message.
bool isHostCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'.' || c == u'-' || c == u'_';
}

bool isPlainHost(const QString& host)
{
    // all_of is true for an empty range, so an empty host needs a test of its own.
    return !host.isEmpty() && !host.startsWith(u'-')
           && std::all_of(host.begin(), host.end(), isHostCharacter);
}

CheckedAddress refused(const QString& text)
{
    return {std::nullopt, JoinProblem{JoinField::Address, text}};
}

}  // namespace

CheckedAddress checkGameAddress(const QString& spelling)
{
    const ServerAddress::Split split =
        ServerAddress::split(spelling, QString::number(kDefaultPort));
    if (!split.parts)
        return refused(refusalText(split.refusal));
    if (!isPlainHost(split.parts->host))
        return refused(QStringLiteral("The server address \"%1\" can hold only letters, digits, "
                                      "'.', '-' and '_' before its port.")
                           .arg(spelling));
    const ServerAddress::Port port = ServerAddress::resolvePort(split.parts->port);
    if (!port.number)
        return refused(port.error);
    // An optional that holds 0 passes the test above, so port 0 is refused separately.
    if (*port.number == 0)
        return refused(QStringLiteral("The server address \"%1\" has port 0.").arg(spelling));
    return {GameAddress{split.parts->host, *port.number}, std::nullopt};
}
