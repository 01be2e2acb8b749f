// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TTimer.h"

#include "platform/ErrorReport.h"

// Ticks at a given interval and calls whatever OnTimer holds at that moment, so the handler may be
// set or replaced after construction.
TTimer::TTimer(QObject* parent, const QString& name, int intervalMs, bool enabled) : QObject(parent)
{
    setObjectName(name);
    timer_.setInterval(intervalMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            ErrorReport::guard(OnTimer);
    });
    setEnabled(enabled);
}

void TTimer::setEnabled(bool enabled)
{
    // Enabling a running timer leaves its current interval alone, where another start() would
    // begin it anew.
    if (enabled == timer_.isActive())
        return;
    if (enabled)
        timer_.start();
    else
        timer_.stop();
}
