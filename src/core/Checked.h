// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/PlatformErrors.h"

#include <cstdint>
#include <limits>

// An integer variable of a declared width whose stores are range checked:
// storing a value outside the range raises "Range check error".
template <typename T>
class Checked {
public:
    constexpr Checked() = default;
    Checked(std::int64_t value) { *this = value; }

    Checked& operator=(std::int64_t value)
    {
        if (value < std::int64_t(std::numeric_limits<T>::min())
            || value > std::int64_t(std::numeric_limits<T>::max()))
            throw ERangeError();
        value_ = static_cast<T>(value);
        return *this;
    }

    operator T() const { return value_; }

private:
    T value_{};
};

// A 32-bit sum that raises "Integer overflow" instead of wrapping.
inline std::int32_t checkedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow();
    return sum;
}
