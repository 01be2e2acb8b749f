// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/CommandLine.h"

#include "cmdline/OptionValues.h"
#include "cmdline/ToolMain.h"
#include "peerfarm/FarmError.h"

#include <cstdint>

namespace peerfarm {
namespace {

constexpr int kMostServers = 20000;
constexpr int kLongestDelayMs = 60000;

template <class Number>
Number number(const std::string& option, const std::string& text, Number low, Number high)
{
    return cmdline::number<FarmError>(option, text, low, high);
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    FarmOptions run()
    {
        while (!args_.done())
            option(args_.next());
        if (result_.plan.minDelayMs > result_.plan.maxDelayMs)
            throw FarmError("--min-delay is above --max-delay");
        if (result_.firstPort > 0 && result_.firstPort + result_.count - 1 > 65535)
            throw FarmError("--first-port and --count go past port 65535");
        return result_;
    }

private:
    void option(const std::string& name)
    {
        auto& plan = result_.plan;
        if (name == "--first-port")
            result_.firstPort = number(name, args_.value(name), 0, 65535);
        else if (name == "--count")
            result_.count = number(name, args_.value(name), 1, kMostServers);
        else if (name == "--seed")
            plan.seed = number<std::uint64_t>(name, args_.value(name), 0, UINT64_MAX);
        else if (name == "--min-delay")
            plan.minDelayMs = number(name, args_.value(name), 0, kLongestDelayMs);
        else if (name == "--max-delay")
            plan.maxDelayMs = number(name, args_.value(name), 0, kLongestDelayMs);
        else if (name == "--split-every")
            plan.splitEvery = number(name, args_.value(name), 0, kMostServers);
        else if (name == "--expected")
            result_.expectedFile = args_.value(name);
        else
            cmdline::sharedOption<FarmError>(name, result_);
    }

    cmdline::Arguments<FarmError> args_;
    FarmOptions result_;
};

}  // namespace

FarmOptions parseCommandLine(const std::vector<std::string>& args) { return Parser(args).run(); }

std::string usage()
{
    return "usage: brannix-peerfarm [--first-port P] [--count N] [--seed S]\n"
           "                        [--min-delay MS] [--max-delay MS] [--split-every K]\n"
           "                        [--expected FILE] [--no-stdin]\n"
           "Answers the QuakeWorld status request on N UDP ports of 127.0.0.1 (from P on;\n"
           "P 0, the default: ports the system picks) with made-up servers, each after\n"
           "its own delay from MS to MS milliseconds (default 20 to 250). Server i with\n"
           "i % K == 0 (default K 10; 0: none) has 32 long-named players and answers in\n"
           "two datagrams, every other one cut between a line and its newline. The seed\n"
           "(default 1) decides delays, players and names. --expected writes a line\n"
           "\"127.0.0.1:PORT PLAYERS\" per server. Prints \"ready <first port> <N>\" once\n"
           "every port is bound, and runs until SIGINT, SIGTERM or the end of standard\n"
           "input (--no-stdin: signals only).\n";
}

}  // namespace peerfarm
