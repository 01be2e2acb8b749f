#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Finds the next occurrence of a few bytes in a datagram. Each result is
// kept until the scan passes it, so that every byte is searched at most
// once per kind however often the scan asks.
class ByteFinder {
public:
    explicit ByteFinder(std::string_view data) : data_(data) {}

    // The index of the first `c` at or after `from` (at most the size of
    // the data), or the size of the data when there is none. `c` is one of
    // newline, backslash, space, double quote and zero.
    std::size_t next(char c, std::size_t from)
    {
        const Hit& hit = hits_[slotOf(c)];
        if (hit.from <= from && hit.at >= from)
            return hit.at;  // nothing lies between the last search and its find
        return search(c, from);
    }

private:
    struct Hit {
        std::size_t from = std::string_view::npos;  // where the search began
        std::size_t at = 0;                          // what it found
    };

    static std::size_t slotOf(char c)
    {
        switch (c) {
        case '\n': return 0;
        case '\\': return 1;
        case ' ': return 2;
        case '"': return 3;
        default: return 4;  // zero
        }
    }

    std::size_t search(char c, std::size_t from);

    std::string_view data_;
    std::array<Hit, 5> hits_;
};
