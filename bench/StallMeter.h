// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// How long the event loop was kept from its other work: a timer asks for a
// tick every millisecond, and the longest gap between two ticks is the
// longest stall since start().
class StallMeter : public QObject {
public:
    StallMeter()
    {
        ticks_.setTimerType(Qt::PreciseTimer);
        connect(&ticks_, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        longestNs_ = 0;
        since_.start();
        lastTickNs_ = 0;
        ticks_.start(1);
    }
    void stop() { ticks_.stop(); }
    double longestMs() const { return double(longestNs_) / 1e6; }

private:
    void tick()
    {
        const qint64 nowNs = since_.nsecsElapsed();
        longestNs_ = std::max(longestNs_, nowNs - lastTickNs_);
        lastTickNs_ = nowNs;
    }

    QTimer ticks_;
    QElapsedTimer since_;
    qint64 lastTickNs_ = 0;
    qint64 longestNs_ = 0;
};
