// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/History.h"

#include "serverlist/HistoryDatabase.h"

#include <QMetaObject>

// Puts a worker thread between the callers and the history database. Jobs are posted to worker_,
// whose thread runs them one at a time in the order posted, and results are posted back to be
// emitted on the thread of the History object. The first job that needs the database opens it; a
// failure closes it and sets off_, after which questions still get an empty answer.
History::History(const QString& fileName, QObject* parent)
    : History(fileName, kBusyTimeoutMs, parent)
{
}

History::History(const QString& fileName, int busyTimeoutMs, QObject* parent)
    : QObject(parent), fileName_(fileName), busyTimeoutMs_(busyTimeoutMs), worker_(new QObject)
{
    thread_.setObjectName(QStringLiteral("history"));
    // worker_ was made without a parent because moveToThread refuses an object that has one.
    worker_->moveToThread(&thread_);
    thread_.start();
}

History::~History()
{
    // The connection is closed on the thread that opened it, as Qt's SQL classes require. This job
    // is queued behind the earlier ones, so they run before quit ends the event loop.
    onThread([this] {
        database_.reset();
        thread_.quit();
    });
    thread_.wait();
    delete worker_;
}

template <typename Work>
void History::onThread(Work work)
{
    QMetaObject::invokeMethod(worker_, std::move(work), Qt::QueuedConnection);
}

HistoryDatabase* History::database()
{
    if (off_)
        return nullptr;
    if (!opened_) {
        opened_ = true;
        database_ = std::make_unique<HistoryDatabase>(fileName_, busyTimeoutMs_);
        if (!database_->open()) {
            turnOff();
            return nullptr;
        }
    }
    return database_.get();
}

void History::turnOff()
{
    off_ = true;
    // The message is built first, since the reset below destroys the object that holds the
    // problem.
    const QString message = tr("History is off for this run: %1").arg(database_->problem());
    database_.reset();
    QMetaObject::invokeMethod(
        this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
}

template <typename Result, typename Answer>
void History::answer(std::optional<Result> result, Answer emitIt)
{
    // No result while database_ is set means that the query itself failed, so history goes off
    // now; without database_ it was off already.
    if (!result) {
        if (database_)
            turnOff();
        result.emplace();
    }
    QMetaObject::invokeMethod(
        this, [emitIt, answered = std::move(*result)] { emitIt(answered); }, Qt::QueuedConnection);
}

void History::record(QDateTime time, std::vector<ServerRow> rows, std::vector<Sighting> sightings)
{
    if (off_)
        return;
    if (waiting_ >= kMaxWaiting) {
        ++dropped_;
        return;
    }
    // Counted up by the caller and down when the job starts, so the record being written no longer
    // takes a place.
    ++waiting_;
    onThread([this, record = RefreshRecord{time, std::move(rows), std::move(sightings)}] {
        --waiting_;
        HistoryDatabase* db = database();
        if (!db)
            return;
        if (!db->write(record)) {
            turnOff();
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, time = record.time] { emit recorded(time); }, Qt::QueuedConnection);
    });
}

void History::askPlayers(const QString& address, HistorySpan span, const QDateTime& now)
{
    onThread([this, address, span, now] {
        HistoryDatabase* db = database();
        answer(db ? db->players(address, span, now) : std::optional<std::vector<PlayerPoint>>(),
               [this, address, span](const std::vector<PlayerPoint>& points) {
                   emit playersRead(address, span, points);
               });
    });
}

void History::askLastSightings()
{
    onThread([this] {
        HistoryDatabase* db = database();
        answer(db ? db->lastSightings() : std::optional<std::vector<LastSighting>>(),
               [this](const std::vector<LastSighting>& sightings) {
                   emit lastSightingsRead(sightings);
               });
    });
}
