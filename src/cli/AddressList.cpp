// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/AddressList.h"

#include "cli/ListLines.h"
#include "platform/CodePage.h"

#include <string_view>

namespace {

// The file format's lines before its zero byte.
QStringList linesOf(std::string_view rest)
{
    QStringList lines;
    // CR LF is a CR line end followed by an empty LF line.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        lines.append(CodePage::toUnicode(rest.substr(0, end)));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

AddressListReading addressesOf(const QByteArray& listBytes)
{
    const std::string_view bytes(listBytes.constData(), std::size_t(listBytes.size()));
    const std::size_t zero = bytes.find('\0');
    AddressListReading reading;
    reading.addresses = addressesOfLines(linesOf(bytes.substr(0, zero)));
    if (zero != std::string_view::npos)
        reading.zeroByteLine = lineNumberAt(bytes, zero);
    return reading;
}
