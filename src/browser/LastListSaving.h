// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/SlicedWork.h"
#include "serverlist/LastList.h"

#include <QObject>

class LastListKeeper;
class ServerListModel;

// The browser's rows written to the last list without holding the window:
// the file is made a slice of rows a turn of the event loop, with no copy
// of the rows, and written on the keeper's thread once made. A slice lasts
// about SlicedWork::kTurnMs (the clock read every kRowsBetweenClockReads
// rows), as a row's cost goes with its players and settings: 2,048 rows of
// full servers held the window for 20 ms, in the way of the user's keys.
class LastListSaving : public QObject {
    Q_OBJECT

public:
    static constexpr int kRowsBetweenClockReads = 64;

    LastListSaving(const ServerListModel& model, LastListKeeper& keeper, QObject* parent = nullptr);

    // From the first row again: the rows as they are now.
    void start();
    // The rest at once, for the program's end; nothing when none is due.
    void finishNow() { turns_.finishNow(); }
    bool running() const { return turns_.running(); }

private:
    // Rows until the file is made (then true) or `due` has expired.
    bool write(const QDeadlineTimer& due);

    const ServerListModel& model_;
    LastListKeeper& keeper_;
    LastListWriter writer_;
    int next_ = 0;
    SlicedWork turns_;
};
