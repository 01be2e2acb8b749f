// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ListLines.h"

#include "cli/AddressRules.h"

// Picks the addresses out of a list's lines, keeping order and duplicates; a '#' after an address
// does not start a comment.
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
