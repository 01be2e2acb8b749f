// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwmaster/CommandLine.h"

#include "cmdline/OptionValues.h"
#include "cmdline/ToolMain.h"
#include "qwmaster/MasterError.h"

#include <arpa/inet.h>

#include <fstream>

namespace qwmaster {
namespace {

constexpr int kLongestExpiry = 86400;

int number(const std::string& option, const std::string& text, int low, int high)
{
    return cmdline::number<MasterError>(option, text, low, high);
}

// A numeric IPv4 address, host order.
std::uint32_t addressOf(const std::string& where, const std::string& host)
{
    in_addr address{};
    if (::inet_pton(AF_INET, host.c_str(), &address) != 1)
        throw MasterError(where + " needs an IPv4 address as a.b.c.d, not \"" + host + "\"");
    return ntohl(address.s_addr);
}

// A numeric IPv4 address and a port: a server that the master lists.
engine::MasterEntry serverAt(const std::string& where, const std::string& text)
{
    const cmdline::HostPort parts = cmdline::hostPort<MasterError>(where, text);
    return {addressOf(where, parts.host), static_cast<std::uint16_t>(parts.port)};
}

// One server a line; empty lines and lines that start with # are skipped.
void readList(const std::string& file, std::vector<engine::MasterEntry>& servers)
{
    std::ifstream in(file);
    if (!in)
        throw MasterError("cannot read " + file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() != '#')
            servers.push_back(serverAt(file + ", line " + std::to_string(number), line));
    }
}

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    CommandLine run()
    {
        while (!args_.done())
            option(args_.next());
        return result_;
    }

private:
    void option(const std::string& name)
    {
        auto& m = result_.master;
        if (name == "--port")
            m.port = static_cast<std::uint16_t>(number(name, args_.value(name), 0, 65535));
        else if (name == "--address")
            m.address = addressOf(name, args_.value(name));
        else if (name == "--expiry")
            m.expiry = std::chrono::seconds(number(name, args_.value(name), 1, kLongestExpiry));
        else if (name == "--per-datagram")
            m.entriesPerDatagram =
                std::size_t(number(name, args_.value(name), 1, int(kMostEntriesPerDatagram)));
        else if (name == "--one-datagram")
            m.entriesPerDatagram = kMostEntriesPerDatagram;
        else if (name == "--max-servers")
            m.capacity = std::size_t(number(name, args_.value(name), 1, int(kDefaultCapacity)));
        else if (name == "--static")
            m.staticServers.push_back(serverAt(name, args_.value(name)));
        else if (name == "--list")
            readList(args_.value(name), m.staticServers);
        else if (name == "--timing")
            m.timingFile = args_.value(name);
        else if (name == "--verbose" || name == "-v")
            m.verbose = true;
        else
            cmdline::sharedOption<MasterError>(name, result_);
    }

    cmdline::Arguments<MasterError> args_;
    CommandLine result_;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) { return Parser(args).run(); }

std::string usage()
{
    return "usage: brannix-qwmaster [--address A.B.C.D] [--port P] [--expiry SECONDS]\n"
           "                        [--per-datagram N | --one-datagram]\n"
           "                        [--max-servers N] [--static A.B.C.D:PORT...] [--list FILE...]\n"
           "                        [--timing FILE] [--verbose] [--no-stdin]\n"
           "A QuakeWorld master server on A.B.C.D (default 127.0.0.1), UDP port P (default "
           + std::to_string(engine::kDefaultMasterPort)
           + "; 0 picks a free\n"
             "one). It lists the servers whose heartbeats it hears until they shut down or\n"
             "stay silent for the expiry time (default "
           + std::to_string(kDefaultExpiry.count())
           + " s), and the static servers\n"
             "(--static, or --list: one A.B.C.D:PORT a line) always. It answers a list\n"
             "request with N entries a datagram (default "
           + std::to_string(kDefaultEntriesPerDatagram)
           + "; --one-datagram: " + std::to_string(kMostEntriesPerDatagram)
           + ", the most\n"
             "a datagram holds) and keeps at most --max-servers (default "
           + std::to_string(kDefaultCapacity)
           + ").\n"
             "Prints \"ready <port>\" once it serves; runs until SIGINT, SIGTERM or the end\n"
             "of standard input (--no-stdin: signals only). --verbose logs each datagram\n"
             "on standard error. --timing writes a line per list datagram sent,\n"
             "\"DEPARTURE_NS CLIENT NUMBER SERVER...\": the time it left (CLOCK_REALTIME, in\n"
             "nanoseconds, taken right after its send), the client's A.B.C.D:PORT, its\n"
             "number in the answer from 1, and the servers it names.\n";
}

}  // namespace qwmaster
