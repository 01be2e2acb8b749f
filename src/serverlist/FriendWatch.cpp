// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/FriendWatch.h"

#include "core/ListedAddresses.h"
#include "serverlist/FriendMatcher.h"
#include "serverlist/ServerSource.h"

#include <QObject>

#include <string_view>

namespace {

// Compares the friends on each server after a refresh with those there before and makes notices
// for the arrivals. afterRefresh first drops expired notice times, then builds a new map of who is
// present while watchServer still reads the old one, and puts the new map in place at the end.
// Notice times are kept apart from presence, so a friend who leaves and comes back within the
// quiet time causes no second notice.
QString read(const QByteArray& bytes, TextReading reading)
{
    return trimBlanks(readServerText({bytes.constData(), std::size_t(bytes.size())}, reading));
}

FriendNotice noticeOf(const ServerRow& row, const QByteArray& player, TextReading reading)
{
    FriendNotice notice;
    notice.playerName = player;
    notice.address = row.address;
    notice.player = read(player, reading);
    notice.server = read(row.name, reading);
    notice.summary = QObject::tr("%1 is playing").arg(notice.player);
    notice.body = QStringLiteral("%1 \u00B7 %2 \u00B7 %3/%4")
                      .arg(notice.server, read(row.map, reading))
                      .arg(row.players)
                      .arg(row.maximumText());
    return notice;
}

}  // namespace

FriendWatch::FriendWatch(Clock clock) : clock_(std::move(clock)) {}

WatchResult FriendWatch::afterRefresh(const std::vector<ServerRow>& rows,
                                      const FriendMatcher& friends, TextReading reading)
{
    WatchResult result;
    result.time = clock_();
    forgetOldNotices(result.time);
    QHash<QString, Names> present;
    for (const ServerRow& row : rows) {
        Names& seen = present[row.address];
        if (row.answered())
            watchServer(row, friends, reading, result, seen);
        else
            seen = present_.value(row.address);
        // Taking the reference made an entry for this address; an empty one goes again, so
        // present_ holds only servers with a friend on them.
        if (seen.isEmpty())
            present.remove(row.address);
    }
    present_ = std::move(present);
    return result;
}

void FriendWatch::watchServer(const ServerRow& row, const FriendMatcher& friends,
                              TextReading reading, WatchResult& result, Names& seen)
{
    const Names before = present_.value(row.address);
    for (const PlayerInfo& player : row.playerList) {
        // Two players of the same name on one server count once, as seen already holds the first.
        if (seen.contains(player.name) || !friends.matches(player.name))
            continue;
        seen.insert(player.name);
        if (int(result.sightings.size()) < kMaxSightingsPerRefresh)
            result.sightings.push_back({row.address, player.name});
        else
            ++result.sightingsLeftOut;
        if (before.contains(player.name) || quiet(row.address, player.name, result.time))
            continue;
        // The name is in seen by now, so a player held back here counts as already present at the
        // next refresh and gets no late notice.
        if (int(result.notices.size()) == kMaxNoticesPerRefresh) {
            ++result.noticesHeldBack;
            continue;
        }
        result.notices.push_back(noticeOf(row, player.name, reading));
        noticed_[row.address].insert(player.name, result.time);
    }
}

bool FriendWatch::quiet(const QString& address, const QByteArray& name, const QDateTime& now) const
{
    const auto server = noticed_.constFind(address);
    if (server == noticed_.cend())
        return false;
    const auto lastNotice = server->constFind(name);
    // After a notice at 12:00:00 the pair is quiet through 12:59:59; at 13:00:00 secsTo gives 3600
    // and the quiet time is over.
    return lastNotice != server->cend() && lastNotice->secsTo(now) < kQuietSeconds;
}

void FriendWatch::forgetOldNotices(const QDateTime& now)
{
    for (auto server = noticed_.begin(); server != noticed_.end();) {
        server->removeIf(
            [&now](const auto& notice) { return notice.value().secsTo(now) >= kQuietSeconds; });
        server = server->isEmpty() ? noticed_.erase(server) : std::next(server);
    }
}
