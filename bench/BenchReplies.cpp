#include "BenchReplies.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

std::string readCorpusFile(const std::string& name)
{
    const std::string path = std::string(BRANNIX_REPLY_CORPUS) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

const std::vector<BenchReply>& benchReplies()
{
    static const std::vector<BenchReply> replies = [] {
        std::vector<BenchReply> all;
        for (const char* name : {"real-mvdsv", "sample", "largest"})
            all.push_back({name, readCorpusFile(name)});
        return all;
    }();
    return replies;
}
