// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwmaster/MasterServer.h"

#include <cerrno>
#include <cstring>

#include "qwmaster/MasterError.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iomanip>
#include <iostream>

namespace qwmaster {
namespace {

// Runs the master's receive loop: serve() fills one reused buffer, and handle() decides by a
// datagram's first byte whether to send the list, record a heartbeat, drop a server or answer a
// ping. The loop reads the clock once per datagram and hands that time down, so the table never
// asks for it itself. A list is taken from the table as one snapshot, cut into datagrams, sent,
// and only then written to the timing file. Nothing here takes a lock, so serve() and handle()
// belong on one thread.
constexpr std::size_t kLargestDatagram = 65536;

// Printable, with any other byte as \xNN: the log shows what came.
std::string escaped(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // Plain char may be signed: 0xFF would then be -1, and the shift below would index before
        // kHex. As an unsigned byte it gives \xff. The backslash is escaped too (\x5c), so that a
        // literal "\x" in the input can't pass for an escape.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n')
            text += "\\n";
        else if (byte >= 0x20 && byte < 0x7F && byte != '\\')
            text += c;
        else
            text.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
    }
    return text;
}

}  // namespace

engine::MasterEntry entryOf(const sockaddr_in& address)
{
    // Entries hold host order, as MasterOptions does, so a heard server and a static one with the
    // same address get the same key in the table.
    return {ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

std::vector<std::string> listDatagrams(const std::vector<engine::MasterEntry>& servers,
                                       std::size_t entriesPerDatagram)
{
    std::vector<std::string> datagrams;
    std::size_t next = 0;
    // The body runs once even for no servers, which gives the client a header-only answer instead
    // of silence. entriesPerDatagram must be at least 1, or `next` would never advance.
    do {
        std::string datagram(engine::kOutOfBandPrefix);
        datagram += engine::kMasterListHeader;
        // With 500 servers and 244 entries each, `end` is 244, 488 and then 500: three datagrams,
        // the last with 12 entries.
        const std::size_t end = std::min(servers.size(), next + entriesPerDatagram);
        for (; next < end; ++next)
            engine::appendMasterEntry(datagram, servers[next]);
        datagrams.push_back(std::move(datagram));
    } while (next < servers.size());
    return datagrams;
}

MasterServer::MasterServer(const MasterOptions& options)
    : options_(options),
      socket_(udppeer::socketAddress(options.address, options.port)),
      table_(options.capacity, options.expiry),
      buffer_(kLargestDatagram, '\0'),
      started_(Clock::now())
{
    // The socket's constructor reports a failed bind only through isBound(), so this has to be
    // checked before anything else is set up.
    if (!socket_.isBound())
        throw MasterError(options.address == INADDR_LOOPBACK
                              ? "UDP port " + std::to_string(options.port) + " is already in use"
                              : "cannot listen on "
                                    + engine::entryText({options.address, options.port}) + ": "
                                    + std::strerror(errno));
    // Opening empties an existing file, so it waits until the bind has succeeded: a second master
    // that finds the port taken leaves the first one's log alone.
    if (!options.timingFile.empty()) {
        timing_.open(options.timingFile);
        if (!timing_)
            throw MasterError("cannot write " + options.timingFile);
    }
    // A server given twice takes one place, so only distinct ones count against the capacity.
    for (const engine::MasterEntry server : options.staticServers)
        if (!table_.addStatic(server))
            throw MasterError("more than " + std::to_string(options.capacity) + " static servers");
}

void MasterServer::serve(const std::function<bool()>& stop, std::chrono::milliseconds tick)
{
    // stop() is asked before each wait, hence after every datagram as well as after every quiet
    // tick. A negative tick would make the wait endless.
    while (!stop()) {
        const long got = socket_.receiveInto(buffer_.data(), buffer_.size(), tick);
        // A timeout and a failed receive both give -1 and just lead to the next round, while 0 is
        // a real, empty datagram. The view points into buffer_, which the next receive overwrites,
        // so handle() must not keep it.
        if (got >= 0)
            handle(std::string_view(buffer_.data(), std::size_t(got)), socket_.lastSender(),
                   Clock::now());
    }
}

void MasterServer::handle(std::string_view datagram, const sockaddr_in& from, Clock::time_point now)
{
    const engine::MasterEntry sender = entryOf(from);
    // front() on an empty view is undefined, so an empty datagram is given a zero byte to compare.
    const char first = datagram.empty() ? '\0' : datagram.front();
    if (first == engine::kMasterRequest.front()) {
        sendList(from, now);
    } else if (first == engine::kHeartbeat) {
        heartbeat(sender, datagram, now);
    } else if (first == engine::kShutdown) {
        // The sender's address and port together name the server, so a shutdown has to come from
        // the same port as the heartbeats.
        const bool listed = table_.remove(sender);
        log("shutdown " + engine::entryText(sender) + (listed ? "" : " (not listed)"));
    } else if (first == engine::kPing) {
        socket_.sendTo(from, engine::kPingAck);
        log("ping " + engine::entryText(sender));
    } else {
        log("ignored " + engine::entryText(sender) + " \"" + escaped(datagram) + "\"");
    }
}

void MasterServer::heartbeat(engine::MasterEntry server, std::string_view datagram,
                             Clock::time_point now)
{
    // The entry comes from the datagram's source address; its content is only logged, not parsed.
    const ServerTable::Heard heard = table_.heartbeat(server, now);
    const char* what = heard == ServerTable::Heard::Added       ? "added"
                       : heard == ServerTable::Heard::Refreshed ? "refreshed"
                                                                : "refused (the list is full)";
    log("heartbeat " + engine::entryText(server) + " \"" + escaped(datagram) + "\" " + what);
}

void MasterServer::sendList(const sockaddr_in& to, Clock::time_point now)
{
    const std::vector<engine::MasterEntry> servers = table_.list(now);
    const std::vector<std::string> datagrams = listDatagrams(servers, options_.entriesPerDatagram);
    std::vector<std::int64_t> departures;
    for (const std::string& datagram : datagrams) {
        socket_.sendTo(to, datagram);
        // Taken as soon as sendTo() returns, one per datagram, so departures[i] belongs to
        // datagrams[i].
        departures.push_back(udppeer::realtimeNs());
    }
    logDepartures(to, departures, servers);
    log("list of " + std::to_string(servers.size()) + " servers in "
        + std::to_string(datagrams.size()) + " datagrams to " + engine::entryText(entryOf(to)));
}

// Written once the whole list is out, so that writing delays no datagram.
void MasterServer::logDepartures(const sockaddr_in& to, const std::vector<std::int64_t>& departures,
                                 const std::vector<engine::MasterEntry>& servers)
{
    if (!timing_.is_open())
        return;
    const std::string client = engine::entryText(entryOf(to));
    std::size_t next = 0;
    for (std::size_t i = 0; i < departures.size(); ++i) {
        timing_ << departures[i] << ' ' << client << ' ' << i + 1;
        // Repeats the cut made in listDatagrams(); the two must stay alike, or a line would name
        // servers that its datagram did not carry. An empty list still gets a line, with no
        // servers after the number 1.
        const std::size_t end = std::min(servers.size(), next + options_.entriesPerDatagram);
        for (; next < end; ++next)
            timing_ << ' ' << engine::entryText(servers[next]);
        timing_ << '\n';
    }
    // Flushed once per list, so that the lines can be read while the master still runs.
    timing_.flush();
}

void MasterServer::log(const std::string& line) const
{
    // Callers have built the line by now, so a quiet master saves the output but not the
    // formatting.
    if (!options_.verbose)
        return;
    const auto since = std::chrono::duration<double>(Clock::now() - started_).count();
    std::cerr << std::fixed << std::setprecision(3) << since << " " << line << std::endl;
}

}  // namespace qwmaster
