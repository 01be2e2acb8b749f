// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

#include <string_view>

// The command line's reading of an address list's lines, on top of the
// file format: each line trimmed of spaces and tabs, lines that are then
// empty or start with '#' (comments) left out.
QStringList addressesOfLines(const QStringList& lines);

// The number (from 1) of the line that holds the byte at `offset`; lines
// end in CR, LF or CR LF.
qsizetype lineNumberAt(std::string_view bytes, std::size_t offset);
