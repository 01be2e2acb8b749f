// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/LastList.h"

#include <QObject>
#include <QTimer>

class LastListKeeper;
class ServerListModel;

// The browser's rows written to the last list without holding the window:
// the file is made a slice of rows a turn of the event loop, with no copy
// of the rows, and written on the keeper's thread once made.
class LastListSaving : public QObject {
    Q_OBJECT

public:
    static constexpr int kRowsPerTurn = 2048;

    LastListSaving(const ServerListModel& model, LastListKeeper& keeper, QObject* parent = nullptr);

    // From the first row again: the rows as they are now.
    void start();
    // The rest at once, for the program's end; nothing when none is due.
    void finishNow();
    bool running() const { return turn_.isActive(); }

private:
    void step(int rows);

    const ServerListModel& model_;
    LastListKeeper& keeper_;
    LastListWriter writer_;
    int next_ = 0;
    QTimer turn_;
};
