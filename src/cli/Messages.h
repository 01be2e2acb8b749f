// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

struct MasterOutcome;

// What brannix-query says in its own words, each once.
namespace Messages {

inline const QString kProgramName = QStringLiteral("brannix-query");

// "brannix-query: <message>" on standard error.
void complain(const QString& message);

QString writeError(const QString& reason);
QString listUnreadable(const QString& name, const QString& reason);
QString listTooLarge(const QString& name);
QString listZeroByte(const QString& name, qsizetype line);

QString ipv6NotSupported();
QString spaceInside();
QString portZero();
QString notAServerAddress();

QString notAStatusReply();
QString truncatedNote();

// An address of a list that names no server: "ADDRESS: why".
QString notListed(const QString& address, const QString& why);
// A master's outcome, as given (and as resolved, when that differs).
QString masterOutcome(const QString& master, const MasterOutcome& outcome);
// A master that could not be asked: its name was not found, it names no
// server, or the socket did not open.
QString masterFailed(const QString& master, const QString& why);
QString serversCapped(std::size_t cap);
// Datagrams the kernel dropped for want of room in the socket's buffer.
QString receiveDrops(std::uint32_t drops);

}  // namespace Messages
