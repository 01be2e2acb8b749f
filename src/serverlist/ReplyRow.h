// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyContent.h"
#include "serverlist/ServerSource.h"

struct ServerOutcome;

// A server's final outcome as the browser's row: an answer read through the
// same scanner and summary as the main window (name, map, players and
// maximum as its labels show them, the players it lists with their fields
// as the server sent them, its settings), anything else as the state alone.
// Asked for spectators, the players tell their teams, the spectators are
// marked (their names without the mark) and counted apart.
ServerRow rowFromOutcome(const QString& address, const ServerOutcome& outcome,
                         Spectators spectators = Spectators::NotAsked);
