// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/JsonText.h"

#include "cli/TerminalText.h"

#include <array>
#include <cstring>

namespace {

constexpr char kQuote = '"';
constexpr char kBackslash = '\\';
// The lead byte of U+0080-U+00BF in UTF-8; the C1 controls are among them.
constexpr unsigned char kLatin1Lead = 0xC2;

char* writeEscape(char* out, char16_t control)
{
    constexpr char kHex[] = "0123456789abcdef";
    const char escape[6] = {'\\', 'u', '0', '0', kHex[(control >> 4) & 0xF], kHex[control & 0xF]};
    std::memcpy(out, escape, sizeof escape);
    return out + sizeof escape;
}

// One character of the Basic Multilingual Plane as the report writes it.
char* writeCharacter(char* out, char16_t c)
{
    if (TerminalText::isControl(c))
        return writeEscape(out, c);
    if (c == kQuote || c == kBackslash) {
        *out++ = kBackslash;
        *out++ = char(c);
    } else if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// What each byte of server text becomes in a JSON string, in one reading:
// both readings give each byte one character of the Basic Multilingual
// Plane.
class ByteTable {
public:
    explicit ByteTable(TextReading reading)
    {
        for (std::size_t byte = 0; byte < entries_.size(); ++byte) {
            const char raw = char(byte);
            const QChar read = readServerText(std::string_view(&raw, 1), reading).at(0);
            Entry& entry = entries_[byte];
            entry.size = static_cast<unsigned char>(
                writeCharacter(entry.bytes.data(), read.unicode()) - entry.bytes.data());
        }
    }

    char* write(char* out, std::string_view bytes) const
    {
        for (const char byte : bytes) {
            const Entry& entry = entries_[static_cast<unsigned char>(byte)];
            std::memcpy(out, entry.bytes.data(), entry.bytes.size());
            out += entry.size;
        }
        return out;
    }

private:
    struct Entry {
        std::array<char, 6> bytes{};  // "\u00XX" is the longest
        unsigned char size = 0;
    };
    std::array<Entry, 256> entries_;
};

const ByteTable& tableFor(TextReading reading)
{
    static const ByteTable codePage(TextReading::CodePage);
    static const ByteTable quakeWorld(TextReading::QuakeWorld);
    return reading == TextReading::QuakeWorld ? quakeWorld : codePage;
}

}  // namespace

namespace JsonText {

char* writeUtf8(char* out, std::string_view utf8)
{
    *out++ = kQuote;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (byte < 0x80) {
            out = writeCharacter(out, byte);
        } else if (byte == kLatin1Lead && next >= 0x80 && TerminalText::isControl(next)) {
            out = writeEscape(out, next);
            ++i;
        } else {
            *out++ = char(byte);
        }
    }
    *out++ = kQuote;
    return out;
}

char* writeServerText(char* out, std::string_view bytes, TextReading reading)
{
    *out++ = kQuote;
    out = tableFor(reading).write(out, bytes);
    *out++ = kQuote;
    return out;
}

}  // namespace JsonText
