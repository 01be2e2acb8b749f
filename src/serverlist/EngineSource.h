// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/ServerSweep.h"
#include "serverlist/ServerSource.h"

#include <QThread>

#include <map>

class RefreshJob;

// The browser's servers from the many-server engine, on a thread of its
// own: the window's work (sorting, painting, the user's input) never
// delays a request, a read or a ping. Each refresh and each server asked
// alone is a RefreshJob on that thread; its batches are emitted here, on
// the window's thread.
class EngineSource : public ServerSource {
    Q_OBJECT

public:
    explicit EngineSource(SweepOptions options = browserSweepOptions(), QObject* parent = nullptr);
    // Ends every job; returns once the engine's thread is gone.
    ~EngineSource() override;

    void refresh(const QStringList& masters, const QStringList& extraAddresses) override;
    void refreshAlone(const QStringList& addresses) override;
    void stop() override;

    // The engine's own defaults (the in-flight limit and pacing of
    // brannix-query), asking for the spectators and teams.
    static SweepOptions browserSweepOptions();

private:
    int startJob(const QStringList& masters, const QStringList& addresses, bool alone);
    void connectJob(int id, RefreshJob* job, bool alone);
    void endJob(int id);

    SweepOptions options_;
    QThread engineThread_;
    std::map<int, RefreshJob*> jobs_;  // living on engineThread_
    int nextId_ = 0;
    int refreshId_ = -1;  // the job of the refresh, -1 when none runs
};
