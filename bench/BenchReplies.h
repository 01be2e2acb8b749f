// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <vector>

// The replies the benchmarks measure, read from the reply corpus.
struct BenchReply {
    std::string name;
    std::string bytes;
};

// real-mvdsv (a real server's answer, 2 players), sample (the documented
// sample, 2 players) and largest (60000 bytes, 255 player lines).
const std::vector<BenchReply>& benchReplies();
