// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Fuzzes the address list reader: the lines of any file's bytes must be
// the text before its first zero byte cut at its line ends, and writing the
// entries read and reading them back must give the same bytes and entries.
#include "core/AddressListFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_adrlist: %s\n", what);
    std::abort();
}

// Consumes one line end (CR, LF or CR LF) at pos; false when there is none.
bool skipLineEnd(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size() || (text[pos] != '\r' && text[pos] != '\n'))
        return false;
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        ++pos;
    ++pos;
    return true;
}

void checkLinesCoverText(std::string_view bytes, const std::vector<std::string_view>& lines)
{
    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    std::size_t pos = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
            fail("a line holds a line end or a zero byte");
        if (text.substr(pos, line.size()) != line)
            fail("a line is not the text at its place");
        pos += line.size();
        if (!skipLineEnd(text, pos) && n + 1 != lines.size())
            fail("a line other than the last has no line end");
    }
    if (pos != text.size())
        fail("the lines leave text over");
}

// The zero byte reported is the first one, in the line the lines end with
// or, right after a line end, in the next one.
void checkZeroByte(std::string_view bytes, const AddressLines& split)
{
    const std::size_t zero = bytes.find('\0');
    if ((zero == std::string_view::npos) != !split.zero)
        fail("a zero byte is missed or one is reported without any");
    if (!split.zero)
        return;
    if (split.zero->offset != zero)
        fail("the zero byte reported is not the first one");
    const bool afterLineEnd = zero == 0 || bytes[zero - 1] == '\r' || bytes[zero - 1] == '\n';
    if (split.zero->line + (afterLineEnd ? 0 : 1) != split.lines.size())
        fail("the zero byte's line is not where the lines stop");
}

void checkWriteAndReadBack(const std::vector<std::string_view>& lines, const QStringList& entries)
{
    if (std::size_t(entries.size()) != lines.size())
        fail("entries and lines differ in number");
    std::string expected;
    for (std::string_view line : lines)
        expected.append(line).append("\r\n");
    const QByteArray written = formatAddressList(entries);
    if (std::string_view(written.constData(), std::size_t(written.size())) != expected)
        fail("the entries are not written back byte for byte");
    if (parseAddressList(std::string_view(written.constData(), std::size_t(written.size())))
        != entries)
        fail("the written list reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const AddressLines split = splitAddressLines(bytes);
    checkLinesCoverText(bytes, split.lines);
    checkZeroByte(bytes, split);
    checkWriteAndReadBack(split.lines, parseAddressList(bytes));
    return 0;
}
