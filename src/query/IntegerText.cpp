// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/IntegerText.h"

#include <charconv>
#include <cstddef>

// Reads number fields as 32-bit integers, strictly or leniently. convertInteger takes its digits
// from digitValue and keeps what it read before a bad character, while decimalInteger gives
// nothing unless the whole text is a number.
int digitValue(char32_t c, unsigned base)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (base == 16 && c >= U'a' && c <= U'f')
        return int(c - U'a') + 10;
    if (base == 16 && c >= U'A' && c <= U'F')
        return int(c - U'A') + 10;
    return -1;
}

IntegerText convertInteger(std::string_view text)
{
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ')
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+'))
        negative = text[p++] == '-';
    const bool hex = p < text.size() && text[p] == '$';
    if (hex)
        ++p;

    // Hexadecimal accepts any 32-bit pattern; decimal stays within the
    // signed range.
    const unsigned base = hex ? 16 : 10;
    // A negative decimal may reach 2147483648, one more than a positive one.
    const std::uint32_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint32_t magnitude = 0;
    IntegerText result;
    for (; p < text.size(); ++p) {
        const int digit = digitValue(char32_t(static_cast<unsigned char>(text[p])), base);
        // Tested before multiplying, so the magnitude cannot wrap: at the limit 2147483647, a
        // magnitude of 214748364 still takes a 7 but stops at an 8.
        if (digit < 0 || magnitude > (limit - std::uint32_t(digit)) / base)
            break;
        magnitude = magnitude * base + std::uint32_t(digit);
        result.hasDigits = true;
    }
    result.complete = result.hasDigits && p == text.size();
    // Negating in unsigned arithmetic avoids signed overflow, and "$FFFFFFFF" comes out as -1.
    result.value = std::int32_t(negative ? 0u - magnitude : magnitude);
    return result;
}

std::optional<std::int32_t> decimalInteger(std::string_view text)
{
    // from_chars accepts a minus sign, not a plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars succeeds on "12a" too, so the stop position must be checked.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}
