// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ListFile.h"

#include <QLocale>
#include <QString>

#include <cstring>

// What the program and the command line say of a file of lines they did
// not read, or read only in part: each phrase once, for every file.

// "<what> has a zero byte on line N"
inline QString zeroByteText(const QString& what, qsizetype line)
{
    return QStringLiteral("%1 has a zero byte on line %2").arg(what).arg(line);
}

// "<what> is larger than 16 MiB"
inline QString largerThanLimitText(const QString& what)
{
    return QStringLiteral("%1 is larger than %2 MiB").arg(what).arg(kMaxListBytes >> 20);
}

// Why the file was not read, for any state but Read: "adrlist.txt is not a
// regular file", "... is larger than 16 MiB (1,073,741,824 bytes)",
// "Cannot read ... (Permission denied)".
inline QString unreadFileText(const QString& fileName, const ListFile& file)
{
    switch (file.state) {
    case ListFile::State::NotRegular:
        return QStringLiteral("%1 is not a regular file").arg(fileName);
    case ListFile::State::TooLarge:
        return largerThanLimitText(fileName)
               + QStringLiteral(" (%1 bytes)").arg(QLocale(QLocale::English).toString(file.size));
    case ListFile::State::Read: return {};
    case ListFile::State::Missing:
    case ListFile::State::Unopenable:
    case ListFile::State::ReadFailed: break;
    }
    return QStringLiteral("Cannot read %1 (%2)")
        .arg(fileName, QString::fromLocal8Bit(std::strerror(file.error)));
}

// A change the address list editor did not make: "<why>; it was left as it is".
inline QString leftAsItIsText(const QString& why)
{
    return why + QStringLiteral("; it was left as it is");
}
