// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace peerfarm {

// What decides the servers of a farm; the same values give the same farm.
struct PlanOptions {
    std::uint64_t seed = 1;
    int minDelayMs = 20;
    int maxDelayMs = 250;
    // Server i with i % splitEvery == 0 has 32 long-named players, so that
    // its reply comes in two datagrams; 0: none.
    int splitEvery = 10;
    // Exactly this many of every 100 consecutive servers are silent: they
    // read each request and never answer (see isSilent).
    int silentPercent = 0;
};

// What one server answers to the status request, and after how long.
struct ServerPlan {
    std::chrono::milliseconds delay{};
    int players = 0;
    // Each one "\xFF\xFF\xFF\xFFn", text, a NUL.
    std::vector<std::string> datagrams;
    // The first datagram ends between a player line and its newline.
    bool cutBeforeNewline = false;
    bool silent = false;
};

ServerPlan planServer(const PlanOptions& options, int index);

// Server i is silent when (i * 37) % 100 < the percentage: 37 and 100 have
// no common factor, so every run of 100 consecutive servers holds exactly
// that many, spread out, whichever slice of the servers a farm serves.
bool isSilent(const PlanOptions& options, int index);

// The reply text as mvdsv sends it: pieces are added to a buffer that is
// sent whenever the next piece would take it past `limit` bytes, so a cut
// falls before a line or between a line and its newline.
std::vector<std::string> packLikeMvdsv(const std::vector<std::string>& pieces, std::size_t limit);

}  // namespace peerfarm
