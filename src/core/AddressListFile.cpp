// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/AddressListFile.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/PlatformErrors.h"

#include <algorithm>

// The lines are views into the caller's bytes, not copies, so those bytes must outlive the result
// and stay unchanged.
AddressLines splitAddressLines(std::string_view bytes)
{
    AddressLines split;
    const std::size_t zero = bytes.find('\0');
    // Without a zero byte the position is npos, and substr then keeps the whole text.
    bytes = bytes.substr(0, zero);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        split.lines.push_back(bytes.substr(pos, end - pos));
        pos = end;
        // CR is tried before LF so that CR LF ends one line, not two. "a\r\n\r\nb" gives "a", ""
        // and "b".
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

std::optional<qsizetype> zeroByteLine(const AddressLines& split)
{
    if (!split.zero)
        return std::nullopt;
    return qsizetype(split.zero->line) + 1;
}

namespace {

QStringList entriesOf(const std::vector<std::string_view>& lines)
{
    QStringList entries;
    entries.reserve(qsizetype(lines.size()));
    for (std::string_view line : lines)
        entries.append(CodePage::toUnicode(line));
    return entries;
}

}  // namespace

QStringList parseAddressList(std::string_view bytes)
{
    return entriesOf(splitAddressLines(bytes).lines);
}

// An empty entry becomes a bare CR LF and reads back as an empty entry. Characters outside the
// code page are saved as '?'.
QByteArray formatAddressList(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries)
        bytes += CodePage::fromUnicode(entry) + "\r\n";
    return bytes;
}

AddressListRead readAddressList(const QString& fileName)
{
    AddressListRead list{readListFile(fileName), {}, {}};
    const QByteArray& bytes = list.file.bytes;
    // The split points into list.file.bytes, which must not change until the entries are decoded.
    // For a file that was not read the bytes are empty, and so are the entries.
    const AddressLines split =
        splitAddressLines(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    list.entries = entriesOf(split.lines);
    list.zeroByteLine = zeroByteLine(split);
    return list;
}

void raiseReadError(const ListFile& file, const QString& fileName)
{
    switch (file.state) {
    case ListFile::State::Missing:
    case ListFile::State::Unopenable: throw EFOpenError(fileName);
    // A read that breaks off must not pass for a missing file: the caller
    // would write its own list over the one on disk.
    case ListFile::State::ReadFailed: throw EReadError();
    // These states raise nothing, so a caller has to look at file.state itself before it relies on
    // the entries.
    case ListFile::State::Read:
    case ListFile::State::NotRegular:
    case ListFile::State::TooLarge: break;
    }
}

FileStamp writeAddressList(const QString& fileName, const QStringList& entries)
{
    const std::optional<FileStamp> written =
        writeFileAtomically(fileName, formatAddressList(entries));
    if (!written)
        throw EFCreateError(fileName);
    return *written;
}
