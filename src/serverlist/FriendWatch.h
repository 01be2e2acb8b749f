// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class FriendMatcher;
struct ServerRow;

// A friend seen on a server: the player's name as sent, the server's row
// address.
struct Sighting {
    QString address;
    QByteArray playerName;

    friend bool operator==(const Sighting&, const Sighting&) = default;
};

// "Ranger is playing" / "Bravo Fort · dm4 · 3/16", read in the window's
// reading; address is the server's, for Join.
struct FriendNotice {
    QByteArray playerName;
    QString address;
    QString summary;
    QString body;
    QString player;  // the names as the summary and body read them
    QString server;
};

struct WatchResult {
    QDateTime time;  // the refresh's, from the watch's clock
    std::vector<FriendNotice> notices;
    std::vector<Sighting> sightings;  // every friend on every server that answered
    int noticesHeldBack = 0;          // over kMaxNoticesPerRefresh
    int sightingsLeftOut = 0;         // over kMaxSightingsPerRefresh
};

// Which friends to give notice of after a refresh. A friend on a server
// where they were not at the previous refresh (at the first refresh:
// anywhere) gives one notice, at most one for the same player and server in
// kQuietSeconds. A server that did not answer keeps the players it had:
// not knowing is no leaving.
class FriendWatch {
public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kQuietSeconds = 3600;
    // A server full of names that match a "*part*" cannot flood the desktop.
    static constexpr int kMaxNoticesPerRefresh = 10;
    static constexpr int kMaxSightingsPerRefresh = 5000;

    explicit FriendWatch(Clock clock = &QDateTime::currentDateTimeUtc);

    // rows: every server of the refresh, as the browser holds them.
    WatchResult afterRefresh(const std::vector<ServerRow>& rows, const FriendMatcher& friends,
                             TextReading reading);

private:
    using Names = QSet<QByteArray>;

    void watchServer(const ServerRow& row, const FriendMatcher& friends, TextReading reading,
                     WatchResult& result, Names& seen);
    bool quiet(const QString& address, const QByteArray& name, const QDateTime& now) const;
    void forgetOldNotices(const QDateTime& now);

    Clock clock_;
    QHash<QString, Names> present_;  // by server address, at the previous refresh
    QHash<QString, QHash<QByteArray, QDateTime>> noticed_;  // when each last had a notice
};
