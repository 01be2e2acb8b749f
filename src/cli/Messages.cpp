// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/Messages.h"

#include "cli/TerminalText.h"
#include "core/WinsockErrors.h"
#include "engine/MasterQuery.h"
#include "engine/StatusQuery.h"
#include "strings/FileMessages.h"

#include <QLocale>

#include <cstdio>

namespace Messages {

// Words the command line's messages and prints them on standard error. Only complain prints; the
// other functions return text and leave names, addresses and reasons in it as they came, so
// control characters are dealt with when complain passes the whole message through
// TerminalText::visible. The list messages share listNamed, and the master's summary is put
// together from masterName and counted.
void complain(const QString& message)
{
    // The message is an argument and not the format, so a percent sign in a file name is printed
    // as it is.
    std::fprintf(stderr, "%s: %s\n", qPrintable(kProgramName),
                 TerminalText::visible(message).toLocal8Bit().constData());
}

QString writeError(const QString& reason) { return QStringLiteral("write error: ") + reason; }

namespace {

QString listNamed(const QString& name) { return QStringLiteral("the address list '%1'").arg(name); }

}  // namespace

QString listUnreadable(const QString& name, const QString& reason)
{
    // Joined with + rather than a chain of arg() calls, so that a "%1" inside the name or the
    // reason is not taken for a place to fill.
    return QStringLiteral("cannot read ") + listNamed(name) + QStringLiteral(": ") + reason;
}

QString listTooLarge(const QString& name) { return largerThanLimitText(listNamed(name)); }

QString listZeroByte(const QString& name, qsizetype line)
{
    return zeroByteText(listNamed(name), line);
}

QString ipv6NotSupported() { return QStringLiteral("IPv6 addresses are not supported"); }

QString spaceInside() { return QStringLiteral("a space inside the address"); }

QString portZero() { return QStringLiteral("port 0 is not a server port"); }

QString notAServerAddress() { return QStringLiteral("not a server address"); }

QString notAStatusReply() { return QStringLiteral("not a status reply"); }

QString truncatedNote()
{
    return QStringLiteral("(reply cut off at %1 datagrams or %2 kB after the first)")
        .arg(kMaxDatagramsPerReply)
        .arg(kMaxRestBytesPerReply / 1024);
}

QString notListed(const QString& address, const QString& why)
{
    return address + QStringLiteral(": ") + why;
}

namespace {

// The number is always in English form, whatever the user's locale, to match the English words: 0
// gives "0 servers", 1 "1 server" and 1234 "1,234 servers".
QString counted(std::size_t count, const char* one, const char* many)
{
    return QLocale(QLocale::English).toString(qulonglong(count)) + u' '
           + QString::fromLatin1(count == 1 ? one : many);
}

QString masterName(const QString& master, const MasterOutcome& outcome)
{
    const QString address = outcome.address.text();
    // The address is added in parentheses only when it differs from what the user typed, so a
    // master given by address is not named twice.
    return QStringLiteral("master ") + master
           + (master == address ? QString() : QStringLiteral(" (") + address + u')');
}

}  // namespace

QString masterOutcome(const QString& master, const MasterOutcome& outcome)
{
    const QString name = masterName(master, outcome) + QStringLiteral(": ");
    // Timeout and failure return early, without counts; Pending shares the summary below with
    // Listed.
    switch (outcome.state) {
    case MasterOutcome::State::TimedOut:
        return name + QStringLiteral("timeout after ")
               + counted(std::size_t(outcome.attempts), "attempt", "attempts");
    case MasterOutcome::State::Failed:
        return name + QStringLiteral("error: ") + Winsock::errorText(outcome.winsockError);
    case MasterOutcome::State::Pending:
    case MasterOutcome::State::Listed: break;
    }
    // Zero counts are written too, as in "3 servers listed in 1 datagram, 2 asks, 0 malformed
    // entries, 1 duplicate". Only the entries beyond the cap are left out when there are none.
    QString line = name + counted(outcome.servers, "server", "servers")
                   + QStringLiteral(" listed in ")
                   + counted(outcome.datagrams, "datagram", "datagrams") + QStringLiteral(", ")
                   + counted(std::size_t(outcome.attempts), "ask", "asks") + QStringLiteral(", ")
                   + counted(outcome.malformed, "malformed entry", "malformed entries")
                   + QStringLiteral(", ") + counted(outcome.duplicates, "duplicate", "duplicates");
    if (outcome.beyondCap > 0)
        line += QStringLiteral(", ") + counted(outcome.beyondCap, "entry", "entries")
                + QStringLiteral(" beyond the cap");
    return line;
}

// Takes no MasterOutcome, so it can report a master that has none; the wording matches a Failed
// outcome's, without the address in parentheses.
QString masterFailed(const QString& master, const QString& why)
{
    return QStringLiteral("master ") + master + QStringLiteral(": error: ") + why;
}

QString serversCapped(std::size_t cap)
{
    const QString number = QLocale(QLocale::English).toString(qulonglong(cap));
    // One arg() call fills both places: a cap of 1000 gives "more than 1,000 servers: only the
    // first 1,000 are asked".
    return QStringLiteral("more than %1 servers: only the first %1 are asked").arg(number);
}

QString receiveDrops(std::uint32_t drops)
{
    return QStringLiteral("the system dropped %1 (its receive buffer was full): "
                          "fewer servers at once (--in-flight) may answer more")
        .arg(counted(drops, "reply datagram", "reply datagrams"));
}

}  // namespace Messages
