// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/HistoryTypes.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

class QSqlQuery;

// The history file through Qt's SQLite driver, on the thread that made it
// (a connection serves one thread): WAL, so that reading never waits for a
// write; one transaction a refresh; what is older than kHistoryDays pruned
// with it. Every call that fails leaves problem() saying why, in plain
// words; the caller then stops using it.
class HistoryDatabase {
public:
    // busyTimeoutMs: how long a write waits for another program's lock.
    HistoryDatabase(QString fileName, int busyTimeoutMs);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    bool open();
    bool write(const RefreshRecord& refresh);
    std::optional<std::vector<PlayerPoint>> players(const QString& address, HistorySpan span,
                                                    const QDateTime& now);
    // The latest sighting of each player, latest first, at most kMaxLastSightings.
    std::optional<std::vector<LastSighting>> lastSightings();

    QString problem() const { return problem_; }

    static constexpr int kMaxLastSightings = 1000;

private:
    bool exec(const QString& statement);
    bool run(QSqlQuery& query);
    bool writeRows(qint64 refresh, const RefreshRecord& record);
    bool prune(const QDateTime& now);
    bool forgetUnused(qint64 now);
    void forgetIds();
    std::optional<qint64> serverId(const QString& address, const QByteArray* name);
    std::optional<qint64> mapId(const QByteArray& map);
    std::optional<qint64> idOf(const QString& select, const QString& insert, const QVariant& key);
    bool fail(const QSqlError& error);

    QString fileName_;
    QString connection_;
    int busyTimeoutMs_;
    QString problem_;
    QHash<QString, qint64> servers_;    // address -> id
    QHash<QString, QByteArray> names_;  // address -> the name stored
    QHash<QByteArray, qint64> maps_;    // map -> id
    qint64 lastCleanup_ = 0;            // seconds since the epoch
};
