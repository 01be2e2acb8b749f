// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/EngineSource.h"

EngineSource::EngineSource(SweepOptions options, QObject* parent)
    : ServerSource(parent), options_(options)
{
    connect(&resolver_, &HostResolver::resolved, this, &EngineSource::resolved);
}

EngineSource::~EngineSource() = default;

SweepOptions EngineSource::browserSweepOptions()
{
    SweepOptions options;
    options.inFlight = int(options.maxServers);
    return options;
}

void EngineSource::refresh(const QStringList& masters, const QStringList& extraAddresses)
{
    retire(refreshId_);  // a new refresh replaces the one running, untold
    refreshId_ = startRun(masters, extraAddresses, false);
}

void EngineSource::refreshOne(const QString& address) { startRun({}, {address}, true); }

void EngineSource::stop()
{
    retire(refreshId_);
    refreshId_ = -1;
    emit finished();
}

int EngineSource::startRun(const QStringList& masters, const QStringList& addresses, bool alone)
{
    const int id = nextId_++;
    // The run ends from a slot of its sweep: it goes once that returns.
    auto over = [this, id] {
        QMetaObject::invokeMethod(
            this, [this, id] { endRun(id); }, Qt::QueuedConnection);
    };
    auto run = std::make_unique<SweepRun>(*this, options_, masters, addresses, alone, over);
    SweepRun& started = *run;
    runs_.emplace(id, std::move(run));
    const QStringList hosts = started.hosts();
    for (const QString& host : hosts)
        resolver_.lookUp(host);
    if (hosts.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (const auto found = runs_.find(id); found != runs_.end())
                    found->second->start();
            },
            Qt::QueuedConnection);
    return id;
}

void EngineSource::resolved(const QString& host, const HostAddresses& result)
{
    std::vector<int> ready;
    for (const auto& [id, run] : runs_)
        if (run->take(host, result) && run->ready() && !run->started())
            ready.push_back(id);
    // Each looked up again: a start tells the window, which may refresh.
    for (const int id : ready)
        if (const auto found = runs_.find(id); found != runs_.end())
            found->second->start();
}

void EngineSource::endRun(int id)
{
    runs_.erase(id);
    if (id == refreshId_)
        refreshId_ = -1;
}

// Refresh and Stop may be called from a slot the running refresh is
// telling: the run is hushed at once and destroyed once that slot returns.
void EngineSource::retire(int id)
{
    const auto found = runs_.find(id);
    if (found == runs_.end())
        return;
    found->second->hush();
    std::shared_ptr<SweepRun> run(std::move(found->second));
    runs_.erase(found);
    QMetaObject::invokeMethod(
        this, [run] {}, Qt::QueuedConnection);
}
