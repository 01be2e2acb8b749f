// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "e2e/ReplyParts.h"

#include <sstream>

namespace {

// Takes a status reply apart at newlines and its settings line at backslashes, and looks settings
// up by key. Text after the last newline is no line but the tail: "a\nb" gives the line a and the
// tail b.
std::vector<std::string> lines(const std::string& text, std::string& tail)
{
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(text.substr(start, end - start));
    tail = text.substr(start);
    return result;
}

}  // namespace

ReplyParts splitReply(const std::string& datagram, bool withSettings)
{
    ReplyParts parts;
    std::vector<std::string> all = lines(datagram, parts.tail);
    // Without any newline the whole datagram is in the tail, and the header stays empty.
    if (all.empty())
        return parts;
    if (withSettings) {
        std::istringstream fields(all.front());
        std::getline(fields, parts.header, '\\');
        for (std::string key, value; std::getline(fields, key, '\\');) {
            std::getline(fields, value, '\\');
            parts.settings.emplace_back(key, value);
        }
        all.erase(all.begin());
    } else {
        // The header is five bytes long here, with the first player line directly behind it.
        parts.header = all.front().substr(0, 5);
        all.front().erase(0, 5);
    }
    parts.playerLines = std::move(all);
    return parts;
}

const std::string* settingValue(const ReplyParts& reply, const std::string& key)
{
    // The first match wins, and the pointer is good only as long as reply lives.
    for (const auto& [k, v] : reply.settings)
        if (k == key)
            return &v;
    return nullptr;
}
