// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// The addresses of a list in the address list file's format (8-bit text in
// the program's code page, lines ending in CR, LF or CR LF, a zero byte
// ending the text, core/AddressListFile.h), read by the command line's rules
// (cli/ListLines.h): the lines before a zero byte, and the line (from 1) the
// zero byte stands on, for the command line refuses such a list.
struct AddressListReading {
    QStringList addresses;
    std::optional<qsizetype> zeroByteLine;
};
AddressListReading addressesOf(const QByteArray& listBytes);
