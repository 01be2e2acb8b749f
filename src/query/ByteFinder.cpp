#include "ByteFinder.h"

#include <cstring>

std::size_t ByteFinder::search(char c, std::size_t from)
{
    Hit& hit = hits_[slotOf(c)];
    hit.from = from;
    if (from >= data_.size()) {
        hit.at = data_.size();
        return hit.at;
    }
    const void* found = std::memchr(data_.data() + from, c, data_.size() - from);
    hit.at = found ? std::size_t(static_cast<const char*>(found) - data_.data()) : data_.size();
    return hit.at;
}
