// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QStringList>

// The addresses of a list in the address list file's format: 8-bit text in
// the program's code page, lines ending in CR, LF or CR LF, a zero byte
// ending the text (core/AddressListFile.h). Empty lines are left out.
QStringList addressesOf(const QByteArray& listBytes);
