// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <string_view>

// What the status exchange with a game server is made of.

// The connectionless status request: four 0xFF bytes and "status",
// no newline, no terminating zero.
inline constexpr std::string_view kStatusRequest{"\xFF\xFF\xFF\xFF"
                                                 "status",
                                                 10};

// The status request that also lists the spectators and each player's
// team: "status" and the sum of the server's flags for its settings (1),
// players (2), spectators (4) and teams (16). A server that does not know
// the number answers as to the plain request.
inline constexpr std::string_view kSpectatorStatusRequest{"\xFF\xFF\xFF\xFF"
                                                          "status 23",
                                                          13};

// What every datagram of a status reply begins with: four 0xFF bytes and
// "n"; a continuation of a split reply has nothing else before its text.
inline constexpr std::string_view kReplyHeader{"\xFF\xFF\xFF\xFF"
                                               "n",
                                               5};

// The game's own UDP port, offered while an address names none.
inline constexpr int kDefaultPort = 27500;

// Bytes of one reply datagram that are read and scanned; a longer
// datagram does not fit.
inline constexpr std::size_t kDatagramLimit = 60000;
