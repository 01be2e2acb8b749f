// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwlocal/LocalServer.h"
#include "qwlocal/QwLocalError.h"

#include <cstdio>
#include <memory>
#include <string>

// Starts a local server for one test; on failure returns null and leaves the
// reason in error, so that the test fails with it instead of an exception.
inline std::unique_ptr<qwlocal::LocalServer> startServer(const qwlocal::ServerOptions& options,
                                                         std::string& error)
{
    try {
        return std::make_unique<qwlocal::LocalServer>(options);
    } catch (const qwlocal::QwLocalError& e) {
        error = e.what();
        return nullptr;
    }
}

// Starts a local server for a fixture that has no test function to fail:
// null on failure, the reason written as a warning.
inline std::unique_ptr<qwlocal::LocalServer> startOrWarn(const qwlocal::ServerOptions& options)
{
    std::string error;
    auto server = startServer(options, error);
    if (!server)
        std::fprintf(stderr, "%s\n", error.c_str());
    return server;
}

// A server of 8 clients with two players, one of team red, and a
// spectator of team blue: Ranger, Big Guy, watcher.
inline qwlocal::ServerOptions teamsAndSpectatorServer()
{
    qwlocal::ServerOptions options;
    options.players = qwlocal::playersNamed({"Ranger", "Big Guy", "watcher"});
    options.players[0].team = "red";
    options.players[2].team = "blue";
    options.players[2].spectator = true;
    options.maxClients = 8;
    return options;
}

// The join tests' servers: 16 players, which leaves mvdsv's other slots of
// its 32 to spectators; a guarded one asks these passwords.
inline constexpr const char* kJoinPassword = "letmein";
inline constexpr const char* kWatchPassword = "justlooking";
inline qwlocal::ServerOptions joinServer(bool guarded)
{
    qwlocal::ServerOptions options;
    options.maxClients = 16;
    if (guarded) {
        options.password = kJoinPassword;
        options.spectatorPassword = kWatchPassword;
    }
    return options;
}

// The reason the server cannot run here, or empty when mvdsv and ktx are installed.
inline std::string serverMissing()
{
    try {
        qwlocal::locateServerBinaries();
        return {};
    } catch (const qwlocal::QwLocalError& e) {
        return e.what();
    }
}
