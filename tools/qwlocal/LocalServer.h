// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwlocal/ChildProcess.h"
#include "qwlocal/FakePlayer.h"
#include "qwlocal/ServerFiles.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace qwlocal {

struct ServerOptions {
    uint16_t port = 0;  // 0: a free port is chosen
    std::string hostname = "Brannix local test server";
    // The map's name: the minimal map is written under it.
    std::string map = "start";
    std::vector<PlayerSetup> players;
    std::optional<int> maxClients;
    std::optional<int> timeLimit;
    // A master server (HOST:PORT) the server announces itself to.
    std::optional<std::string> master;
    // The server's password and spectator password (its "password" and
    // "spectator_password" settings; empty: none); the players join with
    // the password.
    std::string password;
    std::string spectatorPassword;
    // Further console commands for the server's command line, e.g. {"timeout", "3"}.
    std::vector<std::string> extraCommands;
    // How often each player speaks up; the server drops a silent one after
    // its "timeout" (65 seconds by default).
    std::chrono::milliseconds keepAliveInterval = std::chrono::seconds(5);
    // Set from outside (a signal handler) to give up while starting.
    const std::atomic<bool>* cancel = nullptr;
};

// Distinct names, colours from 0 to 13; long names use the server's whole
// 31 characters. Names contain spaces from the second player on.
std::vector<PlayerSetup> defaultPlayers(int count, bool longNames);

// The given names with the colours defaultPlayers gives the same places.
std::vector<PlayerSetup> playersNamed(const std::vector<std::string>& names);

// A real mvdsv + ktx server on the loopback interface with its players
// joined. The constructor returns once the server answers the status
// request and every player has joined, or throws a QwLocalError after
// cleaning up. The destructor stops the server and removes its folder.
class LocalServer {
public:
    explicit LocalServer(ServerOptions options);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    uint16_t port() const { return options_.port; }
    const ServerOptions& options() const { return options_; }
    const std::filesystem::path& baseDir() const { return base_->root(); }
    pid_t serverPid() const { return server_->pid(); }

    // Stops the periodic packets of the players (they then time out).
    void stopKeepAlive();
    // The player leaves the server (as a client that quits), which frees
    // its slot at once; the players after it move up.
    void removePlayer(std::size_t index);

private:
    std::vector<std::string> commandLine(const ServerBinaries& binaries) const;
    void waitUntilAnswering();
    void joinPlayers();
    void keepAliveLoop();
    void checkCancelled() const;
    std::string serverFailure();

    ServerOptions options_;
    std::unique_ptr<TempBase> base_;
    std::unique_ptr<ChildProcess> server_;
    std::vector<std::unique_ptr<FakePlayer>> players_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread keepAlive_;
};

}  // namespace qwlocal
