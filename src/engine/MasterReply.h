// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct MasterEntry {
    std::uint32_t address = 0;  // host byte order
    std::uint16_t port = 0;     // host byte order
};

struct MasterReply {
    std::vector<MasterEntry> entries;
    std::size_t malformed = 0;  // 0.0.0.0, port 0, and a cut entry at the end
};

// The entries of one datagram of a master's list, or nothing when the
// datagram is not a list reply. The list is "d" and a newline, after four
// 0xFF bytes or without them, then six bytes per server: the address and
// the port, both big-endian.
std::optional<MasterReply> readMasterReply(std::string_view datagram);
