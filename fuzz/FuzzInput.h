// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// How the reply fuzzers read their input: up to kMaxDatagrams datagrams of
// one query, separated by kSeparator (FE FE FE FE); the last one takes the
// rest, separators included.

#include <cstddef>
#include <string_view>
#include <vector>

inline constexpr std::string_view kSeparator{"\xFE\xFE\xFE\xFE", 4};
inline constexpr std::size_t kMaxDatagrams = 4;

inline std::vector<std::string_view> datagramsOf(std::string_view input)
{
    std::vector<std::string_view> datagrams;
    while (datagrams.size() + 1 < kMaxDatagrams) {
        const std::size_t cut = input.find(kSeparator);
        if (cut == std::string_view::npos)
            break;
        datagrams.push_back(input.substr(0, cut));
        input.remove_prefix(cut + kSeparator.size());
    }
    datagrams.push_back(input);
    return datagrams;
}
