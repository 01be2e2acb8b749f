// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The reading of a number field: leading spaces skipped, an optional sign,
// "$" for hexadecimal, at most 32 bits. On a bad character (or a digit
// that would overflow) the value is that of the digits before it.
struct IntegerText {
    std::int32_t value = 0;
    bool hasDigits = false;  // at least one digit was read
    bool complete = false;   // the whole text was a number
};

IntegerText convertInteger(std::string_view text);

// The value of a text that is a decimal integer and nothing else: an
// optional sign and digits, within the 32 bits of a signed integer.
std::optional<std::int32_t> decimalInteger(std::string_view text);

// The value of a decimal digit, or of a hexadecimal one (either case) when
// base is 16; -1 for any other character.
int digitValue(char32_t c, unsigned base);
