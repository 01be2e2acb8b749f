// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Finds the next occurrence of a few bytes in a datagram. Each result is
// kept until the scan passes it, so that every byte is searched at most
// once per kind however often the scan asks.
class ByteFinder {
public:
    enum Byte { Newline, Backslash, Space, Quote, Zero };

    explicit ByteFinder(std::string_view data) : data_(data) {}

    // The index of the first such byte at or after `from` (at most the
    // size of the data), or the size of the data when there is none.
    std::size_t next(Byte byte, std::size_t from)
    {
        const Hit& hit = hits_[byte];
        if (hit.from <= from && hit.at >= from)
            return hit.at;  // nothing lies between the last search and its find
        return search(byte, from);
    }

private:
    struct Hit {
        std::size_t from = std::string_view::npos;  // where the search began
        std::size_t at = 0;                         // what it found
    };

    std::size_t search(Byte byte, std::size_t from);

    std::string_view data_;
    std::array<Hit, 5> hits_;
};
