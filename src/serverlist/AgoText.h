// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <QDateTime>
#include <QString>

struct LastSighting;

// How long ago, in whole units rounded down: "just now" under a minute
// (and for a time still to come), "N min ago", "N h ago", "N d ago".
QString agoText(const QDateTime& then, const QDateTime& now);

// "2 h ago on Bravo Fort": the server's name in the reading given, its
// address where it has none.
QString lastSeenText(const LastSighting& sighting, const QDateTime& now, TextReading reading);
