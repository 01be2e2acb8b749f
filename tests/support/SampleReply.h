// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The small status reply the scanner, summary and brannix-query tests share.

#include <QByteArray>

// Four 0xFF bytes and the reply type of a QuakeWorld status reply.
inline const QByteArray kHeader = QByteArray("\xFF\xFF\xFF\xFF"
                                             "n");

inline const QByteArray kSampleSettings =
    "\\hostname\\My Srv\\maxclients\\16\\map\\e1m1\\timelimit\\20\\fraglimit\\30\n";
inline const QByteArray kSamplePlayers =
    "3 12 45 50 \"Player\" \"base\" 4 13\n7 0 2 999 \"Big Guy\" \"\" 13 4\n";
inline const QByteArray kSampleReply = kHeader + kSampleSettings + kSamplePlayers;
