// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/ListedAddresses.h"

#include "core/AddressListFile.h"
#include "core/CodePage.h"

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

}  // namespace

QString trimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    // Stopping at first keeps the length from going negative; text of blanks alone gives an empty
    // string.
    while (end > first && isBlank(text[end - 1]))
        --end;
    return text.mid(first, end - first);
}

ListedAddresses readListedAddresses(std::string_view bytes)
{
    const AddressLines split = splitAddressLines(bytes);
    ListedAddresses listed;
    for (std::string_view line : split.lines) {
        // Trimmed before the test for '#', so an indented comment is left out too. A '#' after an
        // address stays part of it.
        const QString address = trimBlanks(CodePage::toUnicode(line));
        if (!address.isEmpty() && !address.startsWith(u'#'))
            listed.addresses.append(address);
    }
    // Counts the skipped blank and comment lines too, so the number matches the file.
    listed.zeroByteLine = zeroByteLine(split);
    return listed;
}
