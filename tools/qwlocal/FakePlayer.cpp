// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwlocal/FakePlayer.h"

#include "qwlocal/QwLocalError.h"

namespace qwlocal {
namespace {

// Joins a made-up player to a server on this machine and reports failures as QwLocalError.
// userInfo() writes the player's settings as the text of the connect request, and joined() runs
// the handshake while the connection member is being initialised. A FakePlayer that exists has
// therefore been accepted, and its later calls go straight to the connection.
qwconnect::ClientConnection joined(uint16_t serverPort, const PlayerSetup& player, int qport)
{
    try {
        return qwconnect::ClientConnection(udppeer::UdpPeer::connectedTo(serverPort),
                                           userInfo(player), qport);
    } catch (const qwconnect::JoinError& e) {
        const std::string who = "player \"" + player.name + "\" ";
        // Only a refusal carries the server's own text. The other kinds read like: player "Ranger"
        // got no challenge from the server.
        if (e.kind() == qwconnect::JoinError::Kind::Refused)
            throw QwLocalError(who + "was refused: " + e.serverText());
        throw QwLocalError(who + "got " + e.what());
    } catch (const udppeer::PeerError& e) {
        throw QwLocalError(e.what());
    }
}

}  // namespace

std::string userInfo(const PlayerSetup& player)
{
    // Ranger with the default settings gives
    // \name\Ranger\skin\base\topcolor\0\bottomcolor\0\rate\25000. Nothing is escaped here, so the
    // values must already be without backslashes and quotes.
    std::string info = "\\name\\" + player.name + "\\skin\\" + player.skin + "\\topcolor\\"
                       + std::to_string(player.topColor) + "\\bottomcolor\\"
                       + std::to_string(player.bottomColor) + "\\rate\\25000";
    // An empty password or team leaves out the key as well, rather than sending it with an empty
    // value.
    if (!player.password.empty())
        info += "\\password\\" + player.password;
    if (!player.team.empty())
        info += "\\team\\" + player.team;
    // A client asks to watch with "spectator" set to the spectator password,
    // or to 1 when the server has none.
    if (player.spectator)
        info += "\\spectator\\"
                + (player.spectatorPassword.empty() ? std::string("1") : player.spectatorPassword);
    return info;
}

FakePlayer::FakePlayer(uint16_t serverPort, const PlayerSetup& player, int qport)
    : connection_(joined(serverPort, player, qport))
{
}

void FakePlayer::keepAlive() { connection_.keepAlive(); }

void FakePlayer::leave() { connection_.leave(); }

}  // namespace qwlocal
