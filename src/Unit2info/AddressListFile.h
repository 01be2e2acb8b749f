// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

#include <string_view>
#include <vector>

class TComboBox;

// The saved server addresses: 8-bit text in the program's code page, one
// address per line, in the process's current directory.
inline constexpr const char* kAddressListFile = "adrlist.txt";

// Whether a typed key may go into an address: a digit, a lower-case
// letter, '_', ':', '.' or Backspace.
bool isAddressKey(char key);

// The lines of the file's bytes: a line ends at CR, LF or CR LF, a zero
// byte ends the text, every line (an empty one too) is an entry and a last
// line without a line end still counts. Needs nothing but the standard
// library, so a fuzzer can drive it directly.
std::vector<std::string_view> splitAddressLines(std::string_view bytes);

QStringList parseAddressList(std::string_view bytes);

// Every entry followed by CR LF; an empty list gives no bytes at all.
QByteArray formatAddressList(const QStringList& entries);

// Throws EFOpenError when the file cannot be opened.
QStringList readAddressList(const QString& fileName);

// Replaces the file as a whole (a failed save leaves the old one intact);
// throws EFCreateError when it cannot be written.
void writeAddressList(const QString& fileName, const QStringList& entries);

// The main window's start-up step: addr's entries become the file's lines;
// a missing file is created from addr's current entries, with a warning.
void loadOrCreateAddressList(TComboBox& addr);
