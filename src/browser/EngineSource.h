// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerSource.h"
#include "browser/SweepRun.h"
#include "engine/HostResolver.h"

#include <map>
#include <memory>

// The browser's servers from the many-server engine: the names of a
// refresh are looked up on the resolver's threads, then one sweep asks the
// masters and the given servers together and every server the masters
// list; each reply is read as the main window reads it. A single server is
// asked by a sweep of its own.
class EngineSource : public ServerSource {
    Q_OBJECT

public:
    explicit EngineSource(SweepOptions options = browserSweepOptions(), QObject* parent = nullptr);
    ~EngineSource() override;

    void refresh(const QStringList& masters, const QStringList& extraAddresses) override;
    void refreshOne(const QString& address) override;
    void stop() override;

    // Every listed server in flight at once: one socket holds them, and a
    // silent server then delays no other.
    static SweepOptions browserSweepOptions();

private:
    int startRun(const QStringList& masters, const QStringList& addresses, bool alone);
    void resolved(const QString& host, const HostAddresses& result);
    void endRun(int id);
    void retire(int id);

    SweepOptions options_;
    HostResolver resolver_;
    std::map<int, std::unique_ptr<SweepRun>> runs_;
    int nextId_ = 0;
    int refreshId_ = -1;  // the run of the refresh, -1 when none runs
};
