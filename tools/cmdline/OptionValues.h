// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The values the command lines of the tools take, each checked in one
// place; Error is the tool's own exception type, built from one line of text.

#include <charconv>
#include <optional>
#include <string>

namespace cmdline {

template <class Error, class Number>
Number number(const std::string& option, const std::string& text, Number low, Number high)
{
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw Error(option + " needs a number from " + std::to_string(low) + " to "
                    + std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

struct HostPort {
    std::string host;
    int port = 0;
};

// HOST:PORT with a port from 1 to 65535; nothing that would end a server's
// console command early (space, semicolon, quote, newline).
template <class Error>
HostPort hostPort(const std::string& option, const std::string& text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == 0 || colon == std::string::npos
        || text.find_first_of(" ;\"\n") != std::string::npos)
        throw Error(option + " needs HOST:PORT, not \"" + text + "\"");
    return {text.substr(0, colon), number<Error>(option, text.substr(colon + 1), 1, 65535)};
}

}  // namespace cmdline
