// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// Who a real server lists, spectators and teams included: the status
// request with mvdsv's flags for its settings (1), players (2),
// spectators (4), spectators shown as players (8) and teams (16).

#include "udppeer/UdpPeer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

struct ListedPlayer {
    QString name;
    QString team;
    int topColour = 0;
    int bottomColour = 0;
    bool spectator = false;
};

namespace listed {

// The line's words, a quoted field as one word without its quotes.
inline QList<QByteArray> words(const QByteArray& line)
{
    QList<QByteArray> found;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            const qsizetype close = line.indexOf('"', i + 1);
            const qsizetype end = close < 0 ? line.size() : close;
            found.append(line.mid(i + 1, end - i - 1));
            i = end + 1;
        } else {
            qsizetype end = line.indexOf(' ', i);
            end = end < 0 ? line.size() : end;
            found.append(line.mid(i, end - i));
            i = end;
        }
    }
    return found;
}

}  // namespace listed

inline std::vector<ListedPlayer> listedPlayers(std::uint16_t port)
{
    using namespace std::chrono_literals;
    udppeer::UdpPeer peer = udppeer::UdpPeer::connectedTo(port);
    peer.sendRetrying(std::string_view("\xFF\xFF\xFF\xFF"
                                       "status 31\n"));
    const auto reply = peer.receive(2000ms);
    std::vector<ListedPlayer> players;
    if (!reply)
        return players;
    const QList<QByteArray> lines = QByteArray::fromStdString(*reply).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> w = listed::words(lines[i]);
        if (w.size() < 9)
            continue;
        players.push_back({QString::fromUtf8(w[4]), QString::fromUtf8(w[8]), w[6].toInt(),
                           w[7].toInt(), w[1] == "S"});
    }
    return players;
}

// The listed player of that name, or an empty one named "(not listed)".
inline ListedPlayer listedNamed(std::uint16_t port, const QString& name)
{
    for (const ListedPlayer& player : listedPlayers(port))
        if (player.name == name)
            return player;
    return {QStringLiteral("(not listed)"), {}, -1, -1, false};
}
