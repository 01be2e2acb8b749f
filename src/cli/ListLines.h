// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringList>

// The command line's reading of an address list's lines, on top of the
// file format: each line trimmed of spaces and tabs, lines that are then
// empty or start with '#' (comments) left out.
QStringList addressesOfLines(const QStringList& lines);
