// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <utility>
#include <vector>

// A status reply datagram taken apart the plain way (split at backslashes
// and newlines), as the reference the end-to-end tests compare against.
struct ReplyParts {
    std::string header;  // up to the first backslash or newline
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> playerLines;
    std::string tail;  // what follows the last newline
};

// withSettings: the datagram carries the settings line (the first of a reply
// does, a continuation datagram does not).
ReplyParts splitReply(const std::string& datagram, bool withSettings);

// The value of a settings key, or nothing when the reply lacks the key.
const std::string* settingValue(const ReplyParts& reply, const std::string& key);
