// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyView.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the window would show of one server's reply, as the reply's 8-bit
// bytes: the cells trimmed of the grid's padding, nothing decoded yet.
struct ReplyContent {
    // A player's cells, indexed by PlayerColumn.
    using PlayerCells = std::array<std::optional<std::string>, kPlayerColumns>;

    std::optional<std::string> name;  // Label2, shown after every reply
    std::optional<std::string> map;   // the value labels, when shown
    std::optional<std::string> timeLimit;
    std::optional<std::string> fragLimit;
    int players = 0;          // the count the totals show
    std::string maximumText;  // the maximum as the totals show it ("??" when unknown)
    bool empty = false;
    bool full = false;
    std::vector<PlayerCells> playerRows;  // the rows the window shows, in order
    std::vector<std::pair<std::string, std::string>> settings;  // key, value, in order
};

// Runs the datagrams of one reply, in order, through the status reply into
// the recording view and reads the result back.
ReplyContent readReply(const std::vector<std::string>& datagrams);

// Leading and trailing spaces removed.
std::string_view trimmed(std::string_view text);
// The protocol's quotes around a name or skin removed: they are not part of it.
std::string_view unquoted(std::string_view field);
