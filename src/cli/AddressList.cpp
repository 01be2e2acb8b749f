// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/AddressList.h"

#include "core/AddressListFile.h"
#include "core/CodePage.h"

#include <string_view>

QStringList addressesOf(const QByteArray& listBytes)
{
    const AddressLines split =
        splitAddressLines(std::string_view(listBytes.constData(), std::size_t(listBytes.size())));
    QStringList addresses;
    for (std::string_view line : split.lines)
        if (!line.empty())
            addresses.append(CodePage::toUnicode(line));
    return addresses;
}
