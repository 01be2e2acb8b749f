// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/AddressList.h"

#include "cli/ListLines.h"
#include "core/AddressListFile.h"
#include "core/CodePage.h"

#include <string_view>

// Splits the raw bytes into lines first, decodes each line from the code page, then lets the
// command line's line rules pick the addresses.
AddressListReading addressesOf(const QByteArray& listBytes)
{
    const AddressLines split =
        splitAddressLines(std::string_view(listBytes.constData(), std::size_t(listBytes.size())));
    QStringList lines;
    lines.reserve(qsizetype(split.lines.size()));
    for (std::string_view line : split.lines)
        lines.append(CodePage::toUnicode(line));
    AddressListReading reading;
    reading.addresses = addressesOfLines(lines);
    if (split.zero)
        reading.zeroByteLine = qsizetype(split.zero->line) + 1;
    return reading;
}
