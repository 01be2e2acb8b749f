// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

// What the list exchange with a master server is made of.

// The list request as the classic clients send it: "c", a newline and a
// zero byte; masters read only the first byte.
inline constexpr std::string_view kMasterRequest{"c\n\0", 3};

// The masters' own UDP port, taken while an address names none.
inline constexpr int kDefaultMasterPort = 27000;
