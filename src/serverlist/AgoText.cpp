// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/AgoText.h"

#include "core/ListedAddresses.h"
#include "serverlist/HistoryTypes.h"

#include <QObject>

namespace {

// Words the age of a sighting in the largest unit that fits, with integer division dropping the
// remainder.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

}  // namespace

QString agoText(const QDateTime& then, const QDateTime& now)
{
    const qint64 seconds = then.secsTo(now);
    if (seconds < kMinute)
        return QObject::tr("just now");
    if (seconds < kHour)
        return QObject::tr("%1 min ago").arg(seconds / kMinute);
    // 5400 seconds are under a day, and 5400 / 3600 gives "1 h ago".
    if (seconds < kDay)
        return QObject::tr("%1 h ago").arg(seconds / kHour);
    return QObject::tr("%1 d ago").arg(seconds / kDay);
}

QString lastSeenText(const LastSighting& sighting, const QDateTime& now, TextReading reading)
{
    const QByteArray& name = sighting.serverName;
    const QString server =
        trimBlanks(readServerText({name.constData(), std::size_t(name.size())}, reading));
    // The name is tested after trimming, so one that trims to nothing gives way to the address.
    // Both texts go into a single arg() call, so a "%1" inside a server name stays as it is.
    return QObject::tr("%1 on %2")
        .arg(agoText(sighting.time, now), server.isEmpty() ? sighting.address : server);
}
