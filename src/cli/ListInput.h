// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// An address list longer than this is refused, not read on: a list of
// ten thousand servers is a few hundred kilobytes.
inline constexpr qsizetype kMaxListBytes = qsizetype(16) << 20;

// The bytes of an address list (a file, or standard input for "-"), or
// what stood in the way, in the command line's words.
struct ListBytes {
    std::optional<QByteArray> bytes;
    QString error;
};
ListBytes readListBytes(const QString& name);
