// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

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

}  // namespace Messages
