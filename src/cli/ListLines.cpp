// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ListLines.h"

#include "cli/AddressRules.h"

QStringList addressesOfLines(const QStringList& lines)
{
    QStringList addresses;
    for (const QString& line : lines) {
        const QString address = AddressRules::trimmed(line);
        if (!address.isEmpty() && !address.startsWith(u'#'))
            addresses.append(address);
    }
    return addresses;
}

qsizetype lineNumberAt(std::string_view bytes, std::size_t offset)
{
    qsizetype line = 1;
    const std::string_view before = bytes.substr(0, offset);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool crBeforeLf = before[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if ((before[i] == '\n' || before[i] == '\r') && !crBeforeLf)
            ++line;
    }
    return line;
}
