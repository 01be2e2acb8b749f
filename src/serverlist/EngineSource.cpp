// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/EngineSource.h"

#include "query/StatusExchange.h"
#include "serverlist/RefreshJob.h"

EngineSource::EngineSource(SweepOptions options, QObject* parent)
    : ServerSource(parent), options_(options)
{
    engineThread_.setObjectName(QStringLiteral("engine"));
    engineThread_.start();
}

EngineSource::~EngineSource()
{
    while (!jobs_.empty())
        endJob(jobs_.begin()->first);
    // The jobs go as the thread ends: its last act deletes what was left
    // to delete later.
    engineThread_.quit();
    engineThread_.wait();
}

SweepOptions EngineSource::browserSweepOptions()
{
    SweepOptions options;
    options.statusRequest = kSpectatorStatusRequest;
    return options;
}

void EngineSource::refresh(const QStringList& masters, const QStringList& extraAddresses)
{
    endJob(refreshId_);  // a new refresh replaces the one running
    refreshId_ = startJob(masters, extraAddresses, false);
}

void EngineSource::refreshAlone(const QStringList& addresses)
{
    if (!addresses.isEmpty())
        startJob({}, addresses, true);
}

void EngineSource::stop()
{
    endJob(refreshId_);
    emit finished();
}

int EngineSource::startJob(const QStringList& masters, const QStringList& addresses, bool alone)
{
    const int id = nextId_++;
    auto* job = new RefreshJob(options_, masters, addresses, alone);
    job->moveToThread(&engineThread_);
    jobs_.emplace(id, job);
    connectJob(id, job, alone);
    QMetaObject::invokeMethod(job, &RefreshJob::start, Qt::QueuedConnection);
    return id;
}

// Each result crosses to this thread queued; one that was on its way when
// its job ended is dropped, since the job is no longer among jobs_.
void EngineSource::connectJob(int id, RefreshJob* job, bool alone)
{
    const auto live = [this, id] { return jobs_.contains(id); };
    connect(job, &RefreshJob::serversAnswered, this,
            [this, live](const std::vector<ServerRow>& rows) {
                if (live())
                    emit serversAnswered(rows);
            });
    connect(job, &RefreshJob::finished, this, [this, id, live, alone] {
        if (!live())
            return;
        endJob(id);
        if (!alone)
            emit finished();
    });
    if (alone)
        return;
    connect(job, &RefreshJob::serversListed, this, [this, live](const QStringList& addresses) {
        if (live())
            emit serversListed(addresses);
    });
    connect(job, &RefreshJob::masterOutcome, this, [this, live](const MasterReport& outcome) {
        if (live())
            emit masterOutcome(outcome);
    });
    connect(job, &RefreshJob::serversCapped, this, [this, live](qsizetype kept, qsizetype leftOut) {
        if (live())
            emit serversCapped(kept, leftOut);
    });
    connect(job, &RefreshJob::progress, this, [this, live](int done, int total) {
        if (live())
            emit progress(done, total);
    });
}

// A job ends by disconnecting it and deleting it on its own thread, where
// its sweep is cancelled; this may run in a slot of one of its results.
void EngineSource::endJob(int id)
{
    const auto found = jobs_.find(id);
    if (found == jobs_.end())
        return;
    RefreshJob* job = found->second;
    jobs_.erase(found);
    if (id == refreshId_)
        refreshId_ = -1;
    disconnect(job, nullptr, this, nullptr);
    job->deleteLater();
}
