// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The saved server addresses: 8-bit text in the program's code page, one
// address per line, in the process's current directory.
inline constexpr const char* kAddressListFile = "adrlist.txt";

// Where the zero byte that ended a list's text stood: the line it cut (from
// 0, counting every line end before it) and its offset in the bytes.
struct ZeroByte {
    std::size_t line = 0;
    std::size_t offset = 0;
};

struct AddressLines {
    std::vector<std::string_view> lines;
    std::optional<ZeroByte> zero;  // set when a zero byte ended the text
};

// The lines of the file's bytes: a line ends at CR, LF or CR LF, a zero
// byte ends the text, every line (an empty one too) is an entry and a last
// line without a line end still counts. Needs nothing but the standard
// library, so a fuzzer can drive it directly.
AddressLines splitAddressLines(std::string_view bytes);

QStringList parseAddressList(std::string_view bytes);

// Every entry followed by CR LF; an empty list gives no bytes at all.
QByteArray formatAddressList(const QStringList& entries);

// Throws EFOpenError when the file cannot be opened.
QStringList readAddressList(const QString& fileName);

// Replaces the file as a whole (a failed save leaves the old one intact);
// throws EFCreateError when it cannot be written.
void writeAddressList(const QString& fileName, const QStringList& entries);
