// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/FriendWatch.h"
#include "serverlist/ServerSource.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

// The browser's history, kept beside the address list.
inline constexpr const char* kHistoryFile = "history.sqlite";
// What is older is pruned at each refresh.
inline constexpr qint64 kHistoryDays = 30;

// One refresh as history keeps it: the servers that answered (their
// players, maximum and map) and the friends seen on them.
struct RefreshRecord {
    QDateTime time;
    std::vector<ServerRow> rows;
    std::vector<Sighting> sightings;
};

// The spans the window draws, with the width of their buckets.
enum class HistorySpan {
    Day,   // the last 24 hours in quarters of an hour
    Week,  // the last 7 days in hours
};
qint64 spanSeconds(HistorySpan span);
qint64 bucketSeconds(HistorySpan span);

// The most players a server had in one bucket (from its start, UTC).
struct PlayerPoint {
    QDateTime time;
    int players = 0;

    friend bool operator==(const PlayerPoint&, const PlayerPoint&) = default;
};

// Where a player was seen last: the server's address and its name then
// known, 8-bit as sent.
struct LastSighting {
    QByteArray playerName;
    QDateTime time;
    QString address;
    QByteArray serverName;
};
