// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QTimer>

#include <functional>

// Runs an action at most once an interval: at once after a quiet interval,
// else once when the interval ends, so the last request is never lost.
class Throttle : public QObject {
public:
    Throttle(int intervalMs, std::function<void()> action, QObject* parent = nullptr);

    void request();

private:
    void run();

    std::function<void()> action_;
    QTimer quiet_;
    bool pending_ = false;
};
