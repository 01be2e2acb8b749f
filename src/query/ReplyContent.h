// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/PlayerLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One server's reply as the program reads it, in the reply's 8-bit bytes,
// nothing decoded yet: the name, map, limits and totals as the main window
// shows them, and the fields of each player the window lists as the
// server sent them. Nothing here is taken from the window's cells.
struct ReplyContent {
    std::optional<std::string> name;  // Label2, shown after every reply
    std::optional<std::string> map;   // the value labels, when shown
    std::optional<std::string> timeLimit;
    std::optional<std::string> fragLimit;
    int players = 0;          // the count the totals show
    std::string maximumText;  // the maximum as the totals show it (kUnknownMaximum when unknown)
    std::optional<std::int32_t> maximum;  // that maximum, when the totals show a number
    bool empty = false;
    bool full = false;
    std::vector<PlayerFields> playerFields;  // the players the window lists, in order
    int spectators = 0;  // of playerFields, the spectators' lines (only when asked for)
    std::vector<std::pair<std::string, std::string>> settings;  // key, value, in order

    bool operator==(const ReplyContent&) const = default;
};

// Whether the request asked for the spectators (kSpectatorStatusRequest).
enum class Spectators : bool { NotAsked, Asked };

// Runs the datagrams of one reply, in order, through the status reply into
// the recording view and reads the result back. Asked for spectators, the
// reply's spectator lines are listed too, also past the window's rows (the
// window counts them against the maximum of players; they take no
// player's place), and the count, empty and full are those of the players
// alone, by the window's rules.
ReplyContent readReply(const std::vector<std::string>& datagrams,
                       Spectators spectators = Spectators::NotAsked);
