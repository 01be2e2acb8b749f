// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Work on the window's thread done a slice a turn of the event loop, so
// that the user's keys and the paints come between the slices. A slice
// does what it can before its deadline, about kTurnMs away, and says
// whether the work is over; the next turn goes on where it stopped.
class SlicedWork : public QObject {
    Q_OBJECT

public:
    static constexpr int kTurnMs = 4;
    // Some of the work, until `due` has expired; true when none is left.
    using Slice = std::function<bool(const QDeadlineTimer& due)>;

    explicit SlicedWork(Slice slice, QObject* parent = nullptr, int turnMs = kTurnMs);

    // A slice now, and the rest in the turns that follow.
    void runNow();
    // Slices from the next turn on.
    void start() { turn_.start(); }
    void stop() { turn_.stop(); }
    // What is left, at once; nothing when no work is under way.
    void finishNow();
    bool running() const { return turn_.isActive(); }

private:
    Slice slice_;
    const int turnMs_;
    QTimer turn_;
};
