// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <cstddef>
#include <string_view>

// The strings of the JSON report, quotes included: the quote and the
// backslash escaped, every control of TerminalText::isControl (C0, DEL,
// C1) written as \u00XX, so that the report is safe to view and parses
// back to the same characters; everything else as UTF-8. Each is written
// from `out` on, which must have room for mostBytes of the text's size;
// the end of what was written is returned.
namespace JsonText {

// Six bytes for each byte of text ("\u00XX") and the two quotes.
constexpr std::size_t mostBytes(std::size_t textSize) { return 6 * textSize + 2; }

// Text that is UTF-8 already.
char* writeUtf8(char* out, std::string_view utf8);

// Server text, its 8-bit bytes read as readServerText reads them.
char* writeServerText(char* out, std::string_view bytes, TextReading reading);

}  // namespace JsonText
