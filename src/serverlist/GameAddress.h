// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/PlayerProfile.h"

#include <QString>

#include <optional>

// A server's address as the game's connect command takes it.
struct GameAddress {
    QString host;
    quint16 port = 0;

    QString text() const { return host + u':' + QString::number(port); }
};

struct CheckedAddress {
    std::optional<GameAddress> address;
    std::optional<JoinProblem> problem;  // when there is no address
};

// The address by the main window's rules (core/ServerAddress.h: host and
// port, the game's port when none is given, a service name or a number
// from 1 up), with a host of letters, digits, '.', '-' and '_' only that
// does not begin with '-': nothing that would end or split a console
// command (space, ;, ", +, a line break) reaches the game from it.
CheckedAddress checkGameAddress(const QString& spelling);
