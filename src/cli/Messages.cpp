// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/Messages.h"

#include "cli/ListInput.h"
#include "cli/QueryEngine.h"
#include "cli/TerminalText.h"

#include <cstdio>

namespace Messages {

void complain(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(kProgramName),
                 TerminalText::visible(message).toLocal8Bit().constData());
}

QString writeError(const QString& reason) { return QStringLiteral("write error: ") + reason; }

QString listUnreadable(const QString& name, const QString& reason)
{
    return QStringLiteral("cannot read the address list '%1': %2").arg(name, reason);
}

QString listTooLarge(const QString& name)
{
    return QStringLiteral("the address list '%1' is larger than %2 MiB")
        .arg(name)
        .arg(kMaxListBytes >> 20);
}

QString listZeroByte(const QString& name, qsizetype line)
{
    return QStringLiteral("the address list '%1' has a zero byte on line %2").arg(name).arg(line);
}

QString ipv6NotSupported() { return QStringLiteral("IPv6 addresses are not supported"); }

QString spaceInside() { return QStringLiteral("a space inside the address"); }

QString portZero() { return QStringLiteral("port 0 is not a server port"); }

QString notAServerAddress() { return QStringLiteral("not a server address"); }

QString notAStatusReply() { return QStringLiteral("not a status reply"); }

QString truncatedNote()
{
    return QStringLiteral("(reply cut off at %1 datagrams)").arg(kMaxDatagramsPerReply);
}

}  // namespace Messages
