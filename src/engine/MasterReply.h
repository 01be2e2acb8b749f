// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/MasterProtocol.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// The servers one datagram of a master's list names, in its order and with
// any repetition kept, and how many of its entries were malformed: no
// server address (isServerEndpoint), and trailing bytes short of a whole
// entry (counted as one).
struct MasterReply {
    std::vector<MasterEntry> entries;
    std::size_t malformed = 0;
};

// Nothing when the datagram is not a master's list (with or without the
// four 0xFF bytes before its header).
std::optional<MasterReply> readMasterReply(std::string_view datagram);

}  // namespace engine
