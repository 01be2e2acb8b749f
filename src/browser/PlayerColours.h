// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>

#include <optional>

// The shirt and pants colours a player chose, 0-13, drawn as the game
// draws them: entry 16*c+8 of its palette. Other numbers have no colour.
std::optional<QColor> playerColour(int colour);
