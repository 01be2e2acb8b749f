// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/ByteFinder.h"

#include <cstring>

namespace {

// Finds delimiter bytes with memchr, keeping each result for the next request; the table follows
// the order of the Byte enum, whose values index it.
constexpr char kBytes[] = {'\n', '\\', ' ', '"', '\0'};

}  // namespace

std::size_t ByteFinder::search(Byte byte, std::size_t from)
{
    Hit& hit = hits_[byte];
    hit.from = from;
    if (from >= data_.size()) {
        hit.at = data_.size();
        return hit.at;
    }
    const void* found = std::memchr(data_.data() + from, kBytes[byte], data_.size() - from);
    // A miss is stored as the data's size.
    hit.at = found ? std::size_t(static_cast<const char*>(found) - data_.data()) : data_.size();
    return hit.at;
}
