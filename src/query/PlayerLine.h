// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The fields of a status reply's player line, in the line's order. A field
// that servers add after the colours (a team) goes on the end.
enum PlayerField : std::size_t {
    UserIdField,
    FragsField,
    TimeField,
    PingField,
    NameField,
    SkinField,
    TopColourField,
    BottomColourField,
};
inline constexpr std::size_t kPlayerFields = BottomColourField + 1;

// Each field's text as the server sent it, nothing for a field the line
// ends before.
using PlayerFields = std::array<std::optional<std::string>, kPlayerFields>;

// A line's fields (its newline not included): fields are separated by one
// space or more; a field that begins with a quote runs to the next quote
// (to the line's end when none follows) and its text is what lies between
// them; any other field runs to the next space. Fields after the last one
// known are left out.
PlayerFields readPlayerLine(std::string_view line);
