// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "e2e/ReplyParts.h"
#include "qwlocal/LocalServer.h"

#include <memory>
#include <string>
#include <vector>

// The hostname and time limit of the arena's server.
inline const std::string kArenaName = "Loopback Arena";
constexpr int kArenaTimeLimit = 25;

// A real server with the arena's hostname and time limit and the given
// players on maxClients slots (on the given map, or the tool's default),
// and its reply to a first status request.
struct ArenaServer {
    qwlocal::ServerOptions options;
    std::unique_ptr<qwlocal::LocalServer> server;
    ReplyParts reply;   // the settings and players of that one datagram
    std::string error;  // why start failed

    // False, with the reason in error, when the server does not start or
    // does not answer in a single datagram.
    bool start(const std::vector<std::string>& names, int maxClients,
               const std::string& map = std::string());
};
