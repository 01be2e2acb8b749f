// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// The QuakeWorld client that Join starts: the user's command split into
// program and arguments as a shell splits it (serverlist/CommandWords.h),
// or else the first ezquake on PATH or in /usr/games. Empty when there is
// none, and when the command cannot be split.
QStringList joinCommand(const QString& userCommand);

// Starts the command directly (no shell) with "+connect address" appended;
// false when it could not be started.
bool startJoin(const QStringList& command, const QString& address);
