// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwclient/ConsoleCommands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qwclient {

// What the console commands of a command line set, as a QuakeWorld client
// keeps it: the user info it joins with and the server it connects to.
struct ClientSettings {
    // Key and value, in the order the client sends them; a key set to an
    // empty value is left out.
    std::vector<std::pair<std::string, std::string>> userInfo;
    std::optional<std::string> connect;  // HOST[:PORT] of the last connect
    // Commands that set nothing, each with why ("unknown command", ...).
    std::vector<std::string> ignored;
};

// Runs the commands the stand-in knows: name, team, color (one colour for
// both, or top and bottom), topcolor, bottomcolor, spectator, password
// (each takes its first argument), connect. A colour is the client's:
// the number's low four bits, 14 and 15 read as 13. A value with a
// backslash or a quote is refused, as the client's user info refuses it.
ClientSettings applyCommands(const std::vector<Command>& commands);

// "\key\value..." of the user info.
std::string userInfoText(const ClientSettings& settings);

}  // namespace qwclient
