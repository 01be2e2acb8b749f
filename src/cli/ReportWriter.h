// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"
#include "core/QwCharset.h"

#include <QByteArray>

#include <vector>

struct ReportOptions {
    TextReading reading = TextReading::CodePage;
    bool players = false;   // -P: the players under each server line
    bool settings = false;  // -R: the settings under each server line
};

// One line a server (address, players / maximum, map, ping, name, or what
// went wrong), with the players and settings below it when asked; UTF-8.
QByteArray writeText(const std::vector<ServerResult>& results, const ReportOptions& options);

// One JSON array, a server an element, in the order of the input; UTF-8.
QByteArray writeJson(const std::vector<ServerResult>& results, TextReading reading);
