// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

// Spaces and tabs at both ends removed.
QString trimBlanks(const QString& text);

// A list of addresses as the tools read one (brannix-query's lists, the
// server browser's masters.txt): the address list file's format, each line
// trimmed of spaces and tabs, lines that are then empty or start with '#'
// (comments) left out; and the line (from 1) a zero byte stood on, for the
// tools refuse or report such a list.
struct ListedAddresses {
    QStringList addresses;
    std::optional<qsizetype> zeroByteLine;
};
ListedAddresses readListedAddresses(std::string_view bytes);
