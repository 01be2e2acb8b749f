// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/TerminalText.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char16_t kDelete = 0x7F;
constexpr char16_t kFirstC1 = 0x80;
constexpr char16_t kLastC1 = 0x9F;
// A control's caret form is the character 0x40 above it; DEL's is '?'.
constexpr char16_t kCaretOffset = 0x40;

void appendUnicodeEscape(std::string& out, unsigned value)
{
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", value);
    out += escape;
}

// The control a short JSON escape stands for, or 0.
unsigned shortEscapeValue(char letter)
{
    switch (letter) {
    case 'b': return 0x08;
    case 't': return 0x09;
    case 'n': return 0x0A;
    case 'f': return 0x0C;
    case 'r': return 0x0D;
    default: return 0;
    }
}

}  // namespace

namespace TerminalText {

bool isControl(char16_t c) { return c < 0x20 || c == kDelete || (c >= kFirstC1 && c <= kLastC1); }

bool holdsControls(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c != u'\n' && isControl(c.unicode()); });
}

QString visible(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (QChar ch : text) {
        char16_t c = ch.unicode();
        if (!isControl(c)) {
            shown += ch;
            continue;
        }
        if (c >= kFirstC1) {
            shown += QStringLiteral("M-");
            c -= kFirstC1;
        }
        shown += u'^';
        shown += c == kDelete ? QChar(u'?') : QChar(char16_t(c + kCaretOffset));
    }
    return shown;
}

// Outside strings a JSON document is ASCII without controls, and in UTF-8
// the byte 0xC2 only ever leads a character: DEL and 0xC2 0x80-0x9F are the
// raw controls, wherever they stand.
std::string escapeJsonControls(const std::string& json)
{
    // A backslash stands only inside a string in JSON, so the bytes to look
    // at are DEL, the lead byte of U+0080-U+00BF and the backslash; what lies
    // between them is copied as it is.
    const auto nextWatched = [&json](std::size_t from) {
        for (std::size_t i = from; i < json.size(); ++i)
            if (json[i] == char(kDelete) || json[i] == char(0xC2) || json[i] == '\\')
                return i;
        return std::string::npos;
    };
    std::string out;
    out.reserve(json.size());
    std::size_t from = 0;
    for (std::size_t i = nextWatched(0); i != std::string::npos; i = nextWatched(from)) {
        out.append(json, from, i - from);
        const unsigned char byte = static_cast<unsigned char>(json[i]);
        const unsigned char next =
            i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        from = i + 1;
        if (byte == kDelete) {
            appendUnicodeEscape(out, byte);
        } else if (byte == 0xC2 && next >= kFirstC1 && next <= kLastC1) {
            appendUnicodeEscape(out, next);
            ++from;
        } else if (byte == '\\') {
            if (const unsigned value = shortEscapeValue(char(next)); value != 0)
                appendUnicodeEscape(out, value);
            else
                out.append(json, i, 2);  // \" \\ \/ or the start of \uXXXX
            ++from;
        } else {
            out += char(byte);
        }
    }
    out.append(json, std::min(from, json.size()), std::string::npos);
    return out;
}

}  // namespace TerminalText
