// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerSource.h"

// A server name in the game's character set: gold brackets, the second
// colour and a dot.
inline const QByteArray kGameHostname("\x10\xd1\xf7\x11 Arena\x87");
inline const QString kGameHostnameRead = QStringLiteral("[Qw] Arena#");
inline const QString kGameHostnameCodePage = QStringLiteral("\u0010\u00d1\u00f7\u0011 Arena\u2021");

// A server's result as a source reports it.
inline ServerRow answeredRow(const QString& address, const QByteArray& name, const QByteArray& map,
                             int players, int maxPlayers, int pingMs,
                             std::vector<PlayerInfo> playerList = {})
{
    ServerRow row;
    row.address = address;
    row.state = ServerRow::State::Answered;
    row.name = name;
    row.map = map;
    row.players = players;
    row.maxPlayers = maxPlayers;
    row.pingMs = pingMs;
    row.playerList = std::move(playerList);
    return row;
}

inline ServerRow failedRow(const QString& address, ServerRow::State state)
{
    ServerRow row;
    row.address = address;
    row.state = state;
    return row;
}

inline PlayerInfo player(const QByteArray& name, int top = 0, int bottom = 0)
{
    PlayerInfo info;
    info.name = name;
    info.setNumber(PlayerInfo::Frags, 7);
    info.setNumber(PlayerInfo::TimeMinutes, 12);
    info.setNumber(PlayerInfo::PingMs, 25);
    info.setNumber(PlayerInfo::TopColour, top);
    info.setNumber(PlayerInfo::BottomColour, bottom);
    return info;
}
