// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/CommandLine.h"

#include "cmdline/OptionTable.h"
#include "peerfarm/FarmError.h"
#include "udppeer/UdpPeer.h"

#include <arpa/inet.h>

#include <cstdint>

namespace peerfarm {
namespace {

// One process cannot hold more sockets: the hard limit of open files here
// is 20,000.
constexpr int kMostServers = 20000;
constexpr int kMostIndex = 1 << 20;
constexpr int kLongestDelayMs = 60000;
constexpr std::uint32_t kLoopbackNet = 0x7F000000, kLoopbackMask = 0xFF000000;

// A numeric address of 127.0.0.0/8: the farm serves loopback only.
std::uint32_t loopbackAddress(const std::string& option, const std::string& text)
{
    // inet_pton takes dotted numbers only and looks up no names, so "localhost" is refused.
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1
        || (ntohl(address.s_addr) & kLoopbackMask) != kLoopbackNet)
        throw FarmError(option + " needs an address of 127.0.0.0/8, not \"" + text + "\"");
    return ntohl(address.s_addr);
}

// The variable and both bounds share one Target. --seed has to name std::uint64_t, since 0 and
// UINT64_MAX differ in type.
template <class Target>
cmdline::Option numberOption(std::string name, std::string value, Target& target, Target low,
                             Target high)
{
    return cmdline::numberOption<FarmError>(std::move(name), std::move(value), target, low, high);
}

// The handlers keep references into options, so the table must not be used once options is gone.
// For an option given twice, the last value stays.
std::vector<cmdline::Option> optionTable(FarmOptions& options)
{
    auto& plan = options.plan;
    return cmdline::joined(
        {
            cmdline::valueOption("--first-address", "A",
                                 [&options](const std::string& name, const std::string& text) {
                                     options.firstAddress = loopbackAddress(name, text);
                                 }),
            numberOption("--first-port", "P", options.firstPort, 0, 65535),
            numberOption("--ports-per-address", "K", options.portsPerAddress, 1, 65535),
            numberOption("--first-index", "I", options.firstIndex, 0, kMostIndex),
            numberOption("--count", "N", options.count, 1, kMostServers),
            numberOption<std::uint64_t>("--seed", "S", plan.seed, 0, UINT64_MAX),
            numberOption("--min-delay", "MS", plan.minDelayMs, 0, kLongestDelayMs),
            numberOption("--max-delay", "MS", plan.maxDelayMs, 0, kLongestDelayMs),
            numberOption("--split-every", "K", plan.splitEvery, 0, kMostServers),
            numberOption("--silent-percent", "P", plan.silentPercent, 0, 100),
            cmdline::textOption("--expected", "FILE", options.expectedFile),
            cmdline::textOption("--timing", "FILE", options.timingFile),
        },
        cmdline::sharedOptions(options));
}

// Rules between options, tested once all words are read, since options may come in any order. The
// range of a single value is checked by its handler.
void check(const FarmOptions& options)
{
    if (options.plan.minDelayMs > options.plan.maxDelayMs)
        throw FarmError("--min-delay is above --max-delay");
    const long last = long(options.firstIndex) + options.count - 1;
    const long perAddress = options.portsPerAddress;
    // Ports needed from firstPort up, counted from server 0 of the farm. With 100 per address, a
    // last index of 249 needs 100 ports, and one of 29 needs 30.
    const long ports = perAddress == 0 ? last + 1 : std::min(perAddress, last + 1);
    // With port 0 the system picks, so there is no range to overrun. Otherwise 100 ports from
    // 65436 end at 65535 and pass.
    if (options.firstPort > 0 && options.firstPort + ports - 1 > 65535)
        throw FarmError(perAddress == 0 ? "--first-port and --count go past port 65535"
                                        : "--first-port and --ports-per-address go past "
                                          "port 65535");
    const long lastAddress = long(options.firstAddress) + (perAddress ? last / perAddress : 0);
    if ((std::uint32_t(lastAddress) & kLoopbackMask) != kLoopbackNet)
        throw FarmError("the servers go past 127.255.255.255");
}

}  // namespace

sockaddr_in placeOf(const FarmOptions& options, int index)
{
    const int perAddress = options.portsPerAddress;
    // Server 249 at 100 per address gets address step 2 and port step 49; with 0 per address it
    // gets steps 0 and 249. The test for 0 also prevents a division by zero.
    const int addressStep = perAddress == 0 ? 0 : index / perAddress;
    const int portStep = perAddress == 0 ? index : index % perAddress;
    // No step is added to port 0, or server 5 would ask for port 5 instead of one the system
    // picks.
    const int port = options.firstPort == 0 ? 0 : options.firstPort + portStep;
    return udppeer::socketAddress(options.firstAddress + std::uint32_t(addressStep),
                                  static_cast<std::uint16_t>(port));
}

FarmOptions parseCommandLine(const std::vector<std::string>& args)
{
    FarmOptions options;
    // The table is a temporary that lives until parseOptions returns; its handlers write straight
    // into options.
    cmdline::parseOptions<FarmError>(optionTable(options), args);
    check(options);
    return options;
}

std::string usage()
{
    // Gives the table's handlers something to refer to; synopsis reads only names, value words and
    // flags.
    FarmOptions shown;
    return cmdline::synopsis("brannix-peerfarm", optionTable(shown))
           + "Answers the QuakeWorld status request with made-up servers: servers I to\n"
             "I+N-1 of a farm whose server i is on address A + i / K (A of 127.0.0.0/8,\n"
             "default 127.0.0.1; K default: all on A), port P + i % K (P 0, the default:\n"
             "ports the system picks), each after its own delay from MS to MS milliseconds\n"
             "(default 20 to 250). Server i with i % K == 0 (default K 10; 0: none) has 32\n"
             "long-named players and answers in two datagrams, every other one cut between\n"
             "a line and its newline. P of every 100 servers (--silent-percent, default 0)\n"
             "read their requests and never answer. The seed (default 1) decides delays,\n"
             "players and names; a server's plan depends on its index alone, however the\n"
             "farm is split over processes. --expected writes a line \"ADDR:PORT PLAYERS\n"
             "DELAY_MS answering|silent\" per server. --timing writes a line per request,\n"
             "\"ADDR:PORT ATTEMPT ARRIVAL_NS DEPARTURE_NS\": the requests from that sender\n"
             "in a row, the kernel's receive time and the time the reply's last datagram\n"
             "left (\"-\" for a silent server), both CLOCK_REALTIME in nanoseconds; it is\n"
             "written whenever no reply is due and at the exit. Prints \"ready <first port>\n"
             "<N>\" once every port is bound, and runs until SIGINT, SIGTERM or the end of\n"
             "standard input (--no-stdin: signals only).\n";
}

}  // namespace peerfarm
