// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qwconnect {

// Why a join did not happen; the message is one line.
class JoinError : public std::runtime_error {
public:
    enum class Kind {
        NoChallenge,  // no answer to getchallenge
        Refused,      // the server said why (serverText)
        NoAnswer,     // no answer to connect
    };
    JoinError(Kind kind, std::string serverText);

    Kind kind() const { return kind_; }
    // The printable part of the server's refusal, for Refused.
    const std::string& serverText() const { return serverText_; }

private:
    Kind kind_;
    std::string serverText_;
};

// A client that joined a server with the connectionless handshake
// (getchallenge, then connect with protocol 28, its qport, the challenge
// and the user info) and never loads the map: the server lists it with
// ping 999 as long as it keeps hearing from it.
class ClientConnection {
public:
    // The user info is "\key\value..." without quotes or line breaks.
    // Joins over the peer (connected to the server) or throws JoinError.
    ClientConnection(udppeer::UdpPeer peer, const std::string& userInfo, int qport);

    // One empty sequenced packet, so that the server does not time the
    // client out; what the server sent meanwhile is thrown away. False when
    // the system says the server's port is closed.
    bool keepAlive();
    // Tells the server the client leaves (the "drop" command), as a client
    // that quits does; the server frees the slot at once.
    void leave();

private:
    std::string challenge();
    void join(const std::string& challenge, const std::string& userInfo);
    std::string sequencedPacket(std::string_view message);

    udppeer::UdpPeer peer_;
    int qport_;
    std::int32_t sequence_ = 0;
};

}  // namespace qwconnect
