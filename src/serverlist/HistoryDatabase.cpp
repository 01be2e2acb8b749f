// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/HistoryDatabase.h"

#include "core/ListFile.h"
#include "strings/FileMessages.h"

#include <QFileInfo>
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Keeps refreshes in an SQLite file and reads back player counts over time and the last sighting
// of each name. open must succeed before the other calls, which fetch the connection by its name.
// write stores a refresh in one transaction: its own row, the samples, the sightings, then the
// pruning of old ones. Samples refer to servers and maps by id, and in-memory tables spare most
// look-ups; they are emptied when a rollback or cleanup may have removed the rows behind them. A
// failing step leaves its reason in problem_.
const QString kDriver = QStringLiteral("QSQLITE");
constexpr qint64 kDay = 24 * 3600;
// The longest name and map kept: more than any server sends (the game's
// map names have at most 63 bytes), and no more however much one sends.
constexpr qsizetype kMaxNameBytes = 512;
constexpr qsizetype kMaxMapBytes = 64;

// Each on its own: Qt's driver runs one statement a call.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS servers (id INTEGER PRIMARY KEY, address TEXT NOT NULL UNIQUE,"
    " name BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS maps (id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS refreshes (id INTEGER PRIMARY KEY, time INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS refreshes_by_time ON refreshes (time)",
    "CREATE TABLE IF NOT EXISTS samples (refresh INTEGER NOT NULL, server INTEGER NOT NULL,"
    " players INTEGER NOT NULL, max_players INTEGER NOT NULL, map INTEGER NOT NULL,"
    " PRIMARY KEY (refresh, server)) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS sightings (refresh INTEGER NOT NULL, server INTEGER NOT NULL,"
    " name BLOB NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sightings_by_name ON sightings (name, refresh)",
};

// SQLite's primary result codes, as Qt's driver gives them.
enum SqliteCode {
    kPermission = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kCorrupt = 11,
    kCannotOpen = 14,
    kNotADatabase = 26,
};

QString describe(const QString& fileName, const QSqlError& error)
{
    const QString why = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // SQLite's extended codes carry the primary code in their low byte: 261 is 0x105, and the mask
    // leaves 5, kBusy.
    switch (error.nativeErrorCode().toInt() & 0xFF) {
    case kBusy:
    case kLocked: return QObject::tr("%1 is locked by another program").arg(fileName);
    case kPermission:
    case kReadOnly:
    case kCannotOpen: return QObject::tr("%1 cannot be written (%2)").arg(fileName, why);
    case kCorrupt:
    case kNotADatabase:
        return QObject::tr("%1 is damaged or is no history database (%2)").arg(fileName, why);
    default: return QStringLiteral("%1: %2").arg(fileName, why);
    }
}

// Seconds since the epoch do not depend on the time zone, so stored times stay comparable when the
// local zone or summer time changes.
qint64 secondsOf(const QDateTime& time) { return time.toSecsSinceEpoch(); }

}  // namespace

// Qt finds connections by name across the whole program; the object's own address in the name
// keeps two databases that exist together from sharing one.
HistoryDatabase::HistoryDatabase(QString fileName, int busyTimeoutMs)
    : fileName_(std::move(fileName)),
      connection_(QStringLiteral("brannix-history-%1").arg(quintptr(this), 0, 16)),
      busyTimeoutMs_(busyTimeoutMs)
{
}

HistoryDatabase::~HistoryDatabase()
{
    // There is no connection if open was not called or gave up before adding one.
    if (!QSqlDatabase::contains(connection_))
        return;
    // The handle is a temporary that is gone before the next line, because removeDatabase wants no
    // handle to the connection left. The false keeps Qt from opening a closed connection just to
    // close it.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

// Returns false whatever the error, so that a caller can write "exec() || fail(...)" and pass the
// result straight on.
bool HistoryDatabase::fail(const QSqlError& error)
{
    problem_ = describe(fileName_, error);
    return false;
}

bool HistoryDatabase::run(QSqlQuery& query) { return query.exec() || fail(query.lastError()); }

bool HistoryDatabase::exec(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    return query.exec(statement) || fail(query.lastError());
}

bool HistoryDatabase::open()
{
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        problem_ = QObject::tr("Qt's SQLite driver is not installed");
        return false;
    }
    const QFileInfo info(fileName_);
    // A missing file passes, since SQLite creates it on opening; a directory, for one, is refused
    // before SQLite is given the name.
    if (info.exists() && !info.isFile()) {
        ListFile notRegular;
        notRegular.state = ListFile::State::NotRegular;
        problem_ = unreadFileText(fileName_, notRegular);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connection_);
    db.setDatabaseName(fileName_);
    // Connect options take effect when the connection opens, so they must be set before db.open().
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs_));
    if (!db.open())
        return fail(db.lastError());
    QSqlQuery wal(db);
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return fail(wal.lastError());
    if (!wal.next() || wal.value(0).toString() != u"wal") {
        problem_ = QObject::tr("%1 cannot be written (no write-ahead log)").arg(fileName_);
        return false;
    }
    // With a write-ahead log, NORMAL syncs less often: a power cut may lose the latest commits but
    // does not corrupt the database.
    if (!exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    // Stops at the first statement that fails. Each has IF NOT EXISTS, so running them on a file
    // that is already set up changes nothing.
    return std::all_of(std::begin(kSchema), std::end(kSchema),
                       [this](const char* statement) { return exec(QLatin1String(statement)); });
}

void HistoryDatabase::forgetIds()
{
    servers_.clear();
    names_.clear();
    maps_.clear();
}

bool HistoryDatabase::write(const RefreshRecord& record)
{
    // IMMEDIATE: another program's lock shows here, before any change.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery refresh(QSqlDatabase::database(connection_, false));
    refresh.prepare(QStringLiteral("INSERT INTO refreshes (time) VALUES (?)"));
    refresh.addBindValue(secondsOf(record.time));
    // The order matters: the refresh must be inserted before its id can be read, and COMMIT is
    // reached only when every earlier step worked.
    const bool done = run(refresh) && writeRows(refresh.lastInsertId().toLongLong(), record)
                      && prune(record.time) && exec(QStringLiteral("COMMIT"));
    if (!done) {
        // ROLLBACK can fail as well, for instance when BEGIN's transaction was already ended by
        // SQLite, and would then replace the first reason with its own.
        const QString why = problem_;
        exec(QStringLiteral("ROLLBACK"));
        problem_ = why;
        // Ids given out in this transaction were undone with it. Left in memory, they would make
        // later samples point to servers or maps that have no row.
        forgetIds();
    }
    return done;
}

bool HistoryDatabase::writeRows(qint64 refresh, const RefreshRecord& record)
{
    const QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery sample(db);
    // One prepared statement serves all rows; after each run, binding starts again at the first
    // placeholder. OR REPLACE lets two rows with the same address pass: they share the key
    // (refresh, server), and the later one stays.
    sample.prepare(QStringLiteral("INSERT OR REPLACE INTO samples VALUES (?, ?, ?, ?, ?)"));
    for (const ServerRow& row : record.rows) {
        if (!row.answered())
            continue;
        // Cut before serverId compares it with the name it remembers; an uncut long name would
        // look changed at every refresh.
        const QByteArray name = row.name.left(kMaxNameBytes);
        const std::optional<qint64> server = serverId(row.address, &name);
        const std::optional<qint64> map = mapId(row.map.left(kMaxMapBytes));
        if (!server || !map)
            return false;
        sample.addBindValue(refresh);
        sample.addBindValue(*server);
        // A negative count is stored as 0.
        sample.addBindValue(std::max(row.players, 0));
        sample.addBindValue(std::max(row.maxPlayers.value_or(0), 0));  // 0: none reported
        sample.addBindValue(*map);
        if (!run(sample))
            return false;
    }
    QSqlQuery sighting(db);
    sighting.prepare(QStringLiteral("INSERT INTO sightings VALUES (?, ?, ?)"));
    for (const Sighting& seen : record.sightings) {
        // With nullptr the server's stored name is left alone; an address new to the table gets a
        // row with an empty name.
        const std::optional<qint64> server = serverId(seen.address, nullptr);
        if (!server)
            return false;
        sighting.addBindValue(refresh);
        sighting.addBindValue(*server);
        sighting.addBindValue(seen.playerName.left(kMaxNameBytes));
        if (!run(sighting))
            return false;
    }
    return true;
}

// Finds the id stored for key, or inserts a row and returns its new id. Both statements must have
// one placeholder, for the key, and select must give the id as its first column. The result is
// empty only when a statement fails, with the reason in problem_.
std::optional<qint64> HistoryDatabase::idOf(const QString& select, const QString& insert,
                                            const QVariant& key)
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(select);
    query.addBindValue(key);
    if (!run(query))
        return std::nullopt;
    if (query.next())
        return query.value(0).toLongLong();
    query.prepare(insert);
    query.addBindValue(key);
    if (!run(query))
        return std::nullopt;
    return query.lastInsertId().toLongLong();
}

// name: the server's name now, stored when it changed; none for a server
// named only by a sighting.
std::optional<qint64> HistoryDatabase::serverId(const QString& address, const QByteArray* name)
{
    const auto known = servers_.constFind(address);
    // The remembered id is enough while the name is unchanged. A server known as "Alpha" that now
    // calls itself "Bravo" goes on to the UPDATE below, and later calls with "Bravo" end here
    // again.
    if (known != servers_.cend() && (!name || names_.value(address) == *name))
        return *known;
    const std::optional<qint64> id =
        idOf(QStringLiteral("SELECT id FROM servers WHERE address = ?"),
             QStringLiteral("INSERT INTO servers (address, name) VALUES (?, x'')"), address);
    if (!id)
        return std::nullopt;
    servers_.insert(address, *id);
    if (!name)
        return id;
    QSqlQuery rename(QSqlDatabase::database(connection_, false));
    rename.prepare(QStringLiteral("UPDATE servers SET name = ? WHERE id = ?"));
    rename.addBindValue(*name);
    rename.addBindValue(*id);
    if (!run(rename))
        return std::nullopt;
    // Remembered only once the UPDATE has worked, so that names_ does not run ahead of the table.
    names_.insert(address, *name);
    return id;
}

std::optional<qint64> HistoryDatabase::mapId(const QByteArray& map)
{
    // A map's name is its key, so unlike a server's entry a remembered one has nothing to update.
    const auto known = maps_.constFind(map);
    if (known != maps_.cend())
        return *known;
    const std::optional<qint64> id =
        idOf(QStringLiteral("SELECT id FROM maps WHERE name = ?"),
             QStringLiteral("INSERT INTO maps (name) VALUES (?)"), map);
    if (id)
        maps_.insert(map, *id);
    return id;
}

// Turns the age limit into a refresh id, because samples and sightings carry no time of their own,
// and deletes everything up to that id. It runs inside write's transaction, so a failure here
// undoes the new refresh too. A refresh exactly at the limit is kept, as the comparison is strict.
bool HistoryDatabase::prune(const QDateTime& now)
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(QStringLiteral("SELECT MAX(id) FROM refreshes WHERE time < ?"));
    query.addBindValue(secondsOf(now) - kHistoryDays * kDay);
    if (!run(query) || !query.next())
        return false;
    // MAX over no rows still gives one row, holding NULL: nothing is old enough to delete, and the
    // daily cleanup is not considered either.
    if (query.value(0).isNull())
        return true;
    const qint64 oldest = query.value(0).toLongLong();
    for (const char* statement :
         {"DELETE FROM samples WHERE refresh <= ?", "DELETE FROM sightings WHERE refresh <= ?",
          "DELETE FROM refreshes WHERE id <= ?"}) {
        query.prepare(QLatin1String(statement));
        query.addBindValue(oldest);
        if (!run(query))
            return false;
    }
    // 3600 seconds after the last cleanup the first test is true and pruning is done; from 86400
    // seconds on, the outcome is that of forgetUnused.
    return secondsOf(now) - lastCleanup_ < kDay || forgetUnused(secondsOf(now));
}

// Servers and maps no sample or sighting names any more, once a day: each
// statement reads the whole of the samples once.
bool HistoryDatabase::forgetUnused(qint64 now)
{
    // NOT IN would select nothing if its list held a NULL; the schema declares these columns NOT
    // NULL. Sightings keep a server alive without samples, while maps are named by samples alone.
    if (!exec(QStringLiteral("DELETE FROM servers WHERE id NOT IN (SELECT server FROM samples)"
                             " AND id NOT IN (SELECT server FROM sightings)"))
        || !exec(QStringLiteral("DELETE FROM maps WHERE id NOT IN (SELECT map FROM samples)")))
        return false;
    // SQLite may give a deleted row's id to a new one, so an id remembered from before could come
    // to mean another server or map.
    forgetIds();
    lastCleanup_ = now;
    return true;
}

std::optional<std::vector<PlayerPoint>>
HistoryDatabase::players(const QString& address, HistorySpan span, const QDateTime& now)
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // From each refresh of the span to its sample of the server: one look-up
    // in the samples' key a refresh, however many servers there are.
    query.prepare(QStringLiteral(
        "SELECT (r.time / :bucket) * :bucket AS start, MAX(s.players) FROM refreshes r"
        " CROSS JOIN samples s ON s.refresh = r.id"
        " AND s.server = (SELECT id FROM servers WHERE address = :address)"
        " WHERE r.time >= :since AND r.time <= :now GROUP BY start ORDER BY start"));
    // Integer division rounds a time down to the start of its bucket: with a bucket of 300, time
    // 1000 gives 1000 / 300 = 3, then 3 * 300 = 900. Each point is the highest count in its
    // bucket.
    query.bindValue(QStringLiteral(":bucket"), bucketSeconds(span));
    query.bindValue(QStringLiteral(":address"), address);
    // Both ends of the span are included. The first point can be dated before :since, as its
    // bucket may begin earlier.
    query.bindValue(QStringLiteral(":since"), secondsOf(now) - spanSeconds(span));
    query.bindValue(QStringLiteral(":now"), secondsOf(now));
    if (!run(query))
        return std::nullopt;
    // A bucket without a sample gives no point, so callers see a gap and not a zero. An unknown
    // address gives an empty vector; only a failed query gives nullopt, which History takes as a
    // reason to turn off.
    std::vector<PlayerPoint> points;
    while (query.next())
        points.push_back({QDateTime::fromSecsSinceEpoch(query.value(0).toLongLong(), Qt::UTC),
                          query.value(1).toInt()});
    return points;
}

// Takes the highest refresh id of each name as its last sighting, then joins that refresh's time
// and the server's address and name. Names are blobs and compare byte by byte, so "Ranger" and
// "ranger" are separate entries. The newest come first, and the limit cuts off the oldest.
std::optional<std::vector<LastSighting>> HistoryDatabase::lastSightings()
{
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // SQLite takes the bare column "server" from the row of MAX(refresh).
    query.prepare(
        QStringLiteral(
            "SELECT g.name, r.time, sv.address, sv.name FROM"
            " (SELECT name, MAX(refresh) AS refresh, server FROM sightings GROUP BY name) AS g"
            " JOIN refreshes r ON r.id = g.refresh JOIN servers sv ON sv.id = g.server"
            " ORDER BY r.time DESC LIMIT %1")
            .arg(kMaxLastSightings));
    if (!run(query))
        return std::nullopt;
    std::vector<LastSighting> sightings;
    while (query.next())
        sightings.push_back({query.value(0).toByteArray(),
                             QDateTime::fromSecsSinceEpoch(query.value(1).toLongLong(), Qt::UTC),
                             query.value(2).toString(), query.value(3).toByteArray()});
    return sightings;
}
