// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The fields of a status reply's player line, in the line's order. Asked
// for teams, servers add the team after the colours (quoted, "" for none).
enum PlayerField : std::size_t {
    UserIdField,
    FragsField,
    TimeField,
    PingField,
    NameField,
    SkinField,
    TopColourField,
    BottomColourField,
    TeamField,
};
inline constexpr std::size_t kPlayerFields = TeamField + 1;

// Each field's text as the server sent it, nothing for a field the line
// ends before.
using PlayerFields = std::array<std::optional<std::string>, kPlayerFields>;

// A line's fields (its newline not included): fields are separated by one
// space or more; a field that begins with a quote runs to the next quote
// (to the line's end when none follows) and its text is what lies between
// them; any other field runs to the next space. Fields after the last one
// known are left out.
PlayerFields readPlayerLine(std::string_view line);

// How a server asked for spectators marks a spectator's line: its name
// begins with this (and its frags are -9999, its ping negated).
inline constexpr std::string_view kSpectatorNameMark{"\\s\\"};
// How a server asked to list spectators as players marks them: these frags.
inline constexpr std::string_view kSpectatorFrags{"S"};

// Whether the line is a spectator's, by either mark.
bool isSpectator(const PlayerFields& fields);

// The name without the spectator's mark; nothing when the line has none.
std::optional<std::string_view> playerName(const PlayerFields& fields);
