// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/ListFile.h"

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

// The line (from 1) the zero byte that ended the text stood on, if one did.
std::optional<qsizetype> zeroByteLine(const AddressLines& split);

QStringList parseAddressList(std::string_view bytes);

// Every entry followed by CR LF; an empty list gives no bytes at all.
QByteArray formatAddressList(const QStringList& entries);

// The file as read (its state, stamp and size) and, when it was, its
// entries and the line (from 1) a zero byte that ended them stood on.
struct AddressListRead {
    ListFile file;
    QStringList entries;
    std::optional<qsizetype> zeroByteLine;
};
AddressListRead readAddressList(const QString& fileName);

// What the runtime library raises for a file it could not read: EFOpenError
// for one missing or that could not be opened, EReadError for a read that
// broke off. Returns for any other state.
void raiseReadError(const ListFile& file, const QString& fileName);

// Replaces the file as a whole (a failed save leaves the old one intact)
// and returns the stamp of the new one; throws EFCreateError when it cannot
// be written.
FileStamp writeAddressList(const QString& fileName, const QStringList& entries);
