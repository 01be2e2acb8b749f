// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerColours.h"

#include <array>

namespace {

// The middle shade (index 8) of each of the palette's first fourteen ramps.
constexpr std::array<QRgb, 14> kRampMiddles = {
    0x7b7b7b, 0x533b1b, 0x4f4f73, 0x373707, 0x470000, 0x5f4707, 0x8f4333,
    0x7f533f, 0x573743, 0x5f333f, 0x6b5747, 0x2f4337, 0x7b6307, 0x2f2f7f,
};

}  // namespace

std::optional<QColor> playerColour(int colour)
{
    if (colour < 0 || colour >= int(kRampMiddles.size()))
        return std::nullopt;
    return QColor(kRampMiddles[std::size_t(colour)]);
}
