// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/AddressList.h"

#include "platform/CodePage.h"

#include <string_view>

QStringList addressesOf(const QByteArray& listBytes)
{
    std::string_view rest(listBytes.constData(), std::size_t(listBytes.size()));
    rest = rest.substr(0, rest.find('\0'));
    QStringList addresses;
    // CR LF is a CR line end followed by an empty LF line, which is skipped.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (!line.empty())
            addresses.append(CodePage::toUnicode(line));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return addresses;
}
