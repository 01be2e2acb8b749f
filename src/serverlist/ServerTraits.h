// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerSettings.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The value of the first setting with this key (keys match exactly);
// nothing when the server sent none.
std::optional<QByteArray> settingValue(const ServerSettings& settings, QByteArrayView key);

// The mod the server runs: its "*gamedir" setting, "qw" (the game's own
// folder) when that is missing or empty.
QByteArray modOf(const ServerSettings& settings);

// The kind of game, by the first rule that applies:
//  - the "mode" setting ktx servers send ("2on2"), as sent, when not empty;
//  - "ctf" when the mod is ctf or thundrctf (in any case);
//  - "ffa" when "teamplay" is missing or 0 and "maxclients" is above 2;
//  - "1on1", "2on2", "4on4" when "teamplay" is set (not 0) and
//    "maxclients" is 2, 4, 8;
// blank otherwise (a number that is not a decimal integer fits no rule).
QByteArray modeOf(const ServerSettings& settings);

// Who needs a password, from the "needpass" setting: bit 1 for players,
// bit 2 for spectators. Other bits, a value that is not a non-negative
// decimal integer or none at all ask for nothing.
struct Passwords {
    bool players = false;
    bool spectators = false;
    bool operator==(const Passwords&) const = default;
};
Passwords passwordsOf(const ServerSettings& settings);

// What the browser's columns and filters show of a server beyond its row.
struct ServerTraits {
    QByteArray mod;
    QByteArray mode;  // empty: none known
    Passwords passwords;
};
ServerTraits traitsOf(const ServerSettings& settings);
