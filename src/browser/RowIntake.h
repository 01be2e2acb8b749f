// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/SlicedWork.h"
#include "serverlist/ServerSource.h"

#include <QObject>
#include <QStringList>

#include <deque>
#include <vector>

class ServerListModel;

// The source's batches taken into the model without holding the window:
// kRowsAStep rows at a time, for a slice of SlicedWork a turn. A batch
// that fits in a slice goes in at once; the rest of a large one (a
// master's list of 16,384 servers took 30-44 ms at once), and the batches
// behind it, in the turns that follow, in the order the source sent them.
class RowIntake : public QObject {
    Q_OBJECT

public:
    static constexpr int kRowsAStep = 64;

    explicit RowIntake(ServerListModel& model, QObject* parent = nullptr,
                       int turnMs = SlicedWork::kTurnMs);

    void list(const QStringList& addresses);
    void update(const std::vector<ServerRow>& rows);
    // Every row still waiting, at once: before the refresh's end is taken.
    void finishNow() { turns_.finishNow(); }
    bool waiting() const { return !waiting_.empty(); }

signals:
    // Rows went into the model, at the end of a slice.
    void taken();

private:
    // One of the source's batches: addresses listed or rows answered.
    struct Batch {
        QStringList listed;
        std::vector<ServerRow> answered;
        std::size_t next = 0;  // the first row not yet in the model
        std::size_t size() const { return listed.isEmpty() ? answered.size() : listed.size(); }
    };

    void enqueue(Batch batch);
    bool take(const QDeadlineTimer& due);
    void step(Batch& batch);

    ServerListModel& model_;
    std::deque<Batch> waiting_;
    SlicedWork turns_;
};
