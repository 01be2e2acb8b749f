// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwmaster/CommandLine.h"

#include "cmdline/OptionTable.h"
#include "qwmaster/MasterError.h"

#include <arpa/inet.h>

#include <fstream>

namespace qwmaster {
namespace {

// Turns the master server tool's arguments into a CommandLine and composes its help text. Both
// jobs use the table from optionTable(), so an option added there is parsed and shown in the
// synopsis alike. The table's handlers write straight into the CommandLine it was built for, which
// must therefore outlive the table. Bad addresses and unreadable lists end in a MasterError whose
// text names the option or the file concerned.
constexpr int kLongestExpiry = 86400;

// A numeric IPv4 address, host order.
std::uint32_t addressOf(const std::string& where, const std::string& host)
{
    in_addr address{};
    // inet_pton takes dotted decimal only and returns 1 on success, so a host name is refused here
    // rather than looked up.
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
    // Entries are appended to those already there, and duplicates are kept. When a line is bad,
    // the ones before it have already been added.
    std::ifstream in(file);
    if (!in)
        throw MasterError("cannot read " + file);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Files with CRLF line ends leave a carriage return here. It would otherwise stick to the
        // port and make an empty line look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the very first character is tested, so an indented # is read as an address.
        if (!line.empty() && line.front() != '#')
            servers.push_back(serverAt(file + ", line " + std::to_string(number), line));
    }
}

// Two options share a field: --per-datagram sets entriesPerDatagram within its range, and
// --one-datagram sets it to the top of that range. The upper limit of --max-servers is the default
// itself, so the option can only lower the capacity.
std::vector<cmdline::Option> optionTable(CommandLine& line)
{
    // The handlers capture this reference, which stands for line.master itself, so they stay valid
    // after the function returns as long as the caller's CommandLine lives.
    auto& m = line.master;
    return cmdline::joined(
        {
            cmdline::valueOption("--address", "A.B.C.D",
                                 [&m](const std::string& name, const std::string& text) {
                                     m.address = addressOf(name, text);
                                 }),
            cmdline::numberOption<MasterError>("--port", "P", m.port, 0, 65535),
            cmdline::valueOption("--expiry", "SECONDS",
                                 [&m](const std::string& name, const std::string& text) {
                                     // The range starts at 1, so an expiry of zero is refused.
                                     m.expiry = std::chrono::seconds(cmdline::number<MasterError>(
                                         name, text, 1, kLongestExpiry));
                                 }),
            cmdline::numberOption<MasterError>("--per-datagram", "N", m.entriesPerDatagram,
                                               std::size_t{1}, kMostEntriesPerDatagram),
            {.names = {"--one-datagram"},
             .handle = [&m](auto&, auto&) { m.entriesPerDatagram = kMostEntriesPerDatagram; },
             .orPrevious = true},
            cmdline::numberOption<MasterError>("--max-servers", "N", m.capacity, std::size_t{1},
                                               kDefaultCapacity),
            {.names = {"--static"},
             .values = {"A.B.C.D:PORT"},
             .handle =
                 [&m](const std::string& name, const std::vector<std::string>& values) {
                     m.staticServers.push_back(serverAt(name, values.front()));
                 },
             .repeats = true},
            {.names = {"--list"},
             .values = {"FILE"},
             .handle =
                 [&m](auto&, const std::vector<std::string>& values) {
                     // Goes into the same vector as --static, so servers from both options end up
                     // in one list.
                     readList(values.front(), m.staticServers);
                 },
             .repeats = true},
            cmdline::textOption("--timing", "FILE", m.timingFile),
            cmdline::switchOption({"--verbose", "-v"}, m.verbose),
        },
        cmdline::sharedOptions(line));
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    // The table is a temporary that is gone after this statement, so no handler still refers to
    // line when it is returned.
    cmdline::parseOptions<MasterError>(optionTable(line), args);
    return line;
}

std::string usage()
{
    // The table needs a CommandLine to bind to; this one is only there for the synopsis and its
    // values are not read here. The defaults in the text come from the constants, so the help
    // follows when they change.
    CommandLine shown;
    return cmdline::synopsis("brannix-qwmaster", optionTable(shown))
           + "A QuakeWorld master server on A.B.C.D (default 127.0.0.1), UDP port P (default "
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
