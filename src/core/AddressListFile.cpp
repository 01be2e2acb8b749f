// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/AddressListFile.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/PlatformErrors.h"

#include <QFile>

#include <algorithm>

AddressLines splitAddressLines(std::string_view bytes)
{
    AddressLines split;
    const std::size_t zero = bytes.find('\0');
    bytes = bytes.substr(0, zero);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        split.lines.push_back(bytes.substr(pos, end - pos));
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    if (zero != std::string_view::npos) {
        // A zero right after a line end stands at the start of a line of its own.
        const bool cutsLastLine = zero > 0 && bytes.back() != '\r' && bytes.back() != '\n';
        split.zero = ZeroByte{split.lines.size() - (cutsLastLine ? 1 : 0), zero};
    }
    return split;
}

QStringList parseAddressList(std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitAddressLines(bytes).lines;
    QStringList entries;
    entries.reserve(qsizetype(lines.size()));
    for (std::string_view line : lines)
        entries.append(CodePage::toUnicode(line));
    return entries;
}

QByteArray formatAddressList(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries)
        bytes += CodePage::fromUnicode(entry) + "\r\n";
    return bytes;
}

QStringList readAddressList(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    const QByteArray bytes = file.readAll();
    // A read that breaks off must not pass for a missing file: the caller
    // would write its own list over the one on disk.
    if (file.error() != QFileDevice::NoError)
        throw EPlatformError(QStringLiteral("Stream read error"));
    return parseAddressList(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void writeAddressList(const QString& fileName, const QStringList& entries)
{
    if (!writeFileAtomically(fileName, formatAddressList(entries)))
        throw EFCreateError(fileName);
}
