// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/BenchReplies.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string readFile(const std::string& path)
{
    // Binary mode keeps newline translation from altering a reply's bytes.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A missing reply ends the whole program, so no benchmark runs on an empty one.
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

const std::vector<BenchReply>& benchReplies()
{
    // Read once, on the first call, and kept until the program ends, so references to the replies
    // stay valid.
    static const std::vector<BenchReply> replies = [] {
        std::vector<BenchReply> all;
        all.push_back({"real-mvdsv", readFile(BRANNIX_TEST_FIXTURES "/mvdsv-2-players.bin")});
        for (const char* name : {"sample", "largest"})
            all.push_back({name, readFile(std::string(BRANNIX_REPLY_CORPUS) + "/" + name)});
        return all;
    }();
    return replies;
}
