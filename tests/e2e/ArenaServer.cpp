// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "e2e/ArenaServer.h"

#include "support/ServerFixture.h"
#include "udppeer/UdpPeer.h"

// Starts a server from the fixed arena settings and the caller's players, asks for its status and
// keeps the split reply for tests to compare with.
bool ArenaServer::start(const std::vector<std::string>& names, int maxClients,
                        const std::string& map)
{
    // An empty map leaves the default in options untouched.
    if (!map.empty())
        options.map = map;
    options.hostname = kArenaName;
    options.players = qwlocal::playersNamed(names);
    options.maxClients = maxClients;
    options.timeLimit = kArenaTimeLimit;
    server = startServer(options, error);
    if (!server)
        return false;
    const std::vector<std::string> replies = udppeer::queryStatus(server->port());
    // No answer at all fails here too, so front() below has a datagram to read.
    if (replies.size() != 1) {
        error =
            "the server answered in " + std::to_string(replies.size()) + " datagrams, not in one";
        return false;
    }
    reply = splitReply(replies.front(), true);
    return true;
}
