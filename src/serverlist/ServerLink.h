// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/GameAddress.h"

#include <QString>

#include <optional>

// The scheme of a QuakeWorld server's link, as web pages and the desktop
// write it: qw://HOST[:PORT], the port 27500 when none is given.
inline constexpr char kServerLinkScheme[] = "qw";
// A link longer than this is refused before it is read any further.
inline constexpr qsizetype kMaxServerLinkLength = 300;

struct ServerLink {
    std::optional<GameAddress> address;
    QString refusal;  // when there is no address: why, for a dialog
};

// Reads a link from outside (a web page, another program). The scheme is
// read in any case; one '/' may end the link. Everything else is refused:
// a path, query or fragment, user@, percent escapes, a port that is not
// a decimal number from 1 to 65535, and a host that fails the main
// window's address rules or holds more than letters, digits, '.', '-'
// and '_' (checkGameAddress), so nothing that ends or splits a console
// command (space, ;, ", +, a line break) reaches the game from it.
ServerLink readServerLink(const QString& link);
