// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwconnect/ClientConnection.h"

#include <cstdint>
#include <string>

namespace qwlocal {

struct PlayerSetup {
    std::string name;
    std::string skin = "base";
    int topColor = 0;
    int bottomColor = 0;
    // The server's password, when it has one.
    std::string password;
    // The team the player names in its user info; empty: none.
    std::string team;
    // Joins as a spectator, with the server's spectator password when it
    // has one.
    bool spectator = false;
    std::string spectatorPassword;
};

// The user info the connect request carries: "\name\...\rate\25000".
std::string userInfo(const PlayerSetup& player);

// A player that joined the server from its own loopback socket and never
// loads the map: the server lists it with ping 999 until it stops hearing
// from it.
class FakePlayer {
public:
    // Joins or throws a QwLocalError with the server's answer.
    FakePlayer(uint16_t serverPort, const PlayerSetup& player, int qport);

    // One empty sequenced packet, so the server does not time the player out.
    void keepAlive();
    // Leaves the server, which frees the slot at once.
    void leave();

private:
    qwconnect::ClientConnection connection_;
};

}  // namespace qwlocal
