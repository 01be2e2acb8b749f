// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <cstdint>
#include <string>

namespace qwlocal {

struct PlayerSetup {
    std::string name;
    std::string skin = "base";
    int topColor = 0;
    int bottomColor = 0;
};

// The user info the connect request carries: "\name\...\rate\25000".
std::string userInfo(const PlayerSetup& player);

// A client that joined the server with the connectionless handshake
// (getchallenge, connect) and never loads the map: the server lists it as a
// player with ping 999 until it stops hearing from it.
class FakePlayer {
public:
    // Joins or throws a QwLocalError with the server's answer.
    FakePlayer(uint16_t serverPort, const PlayerSetup& player, int qport);

    // One empty sequenced packet, so the server does not time the player out.
    void keepAlive();

private:
    std::string challenge();
    void join(const std::string& challenge);

    udppeer::UdpPeer peer_;
    PlayerSetup player_;
    int qport_;
    int32_t sequence_ = 0;
};

}  // namespace qwlocal
