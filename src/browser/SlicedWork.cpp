// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/SlicedWork.h"

// Runs long work in slices from a zero-interval timer, which keeps firing until a slice reports
// that nothing is left.
SlicedWork::SlicedWork(Slice slice, QObject* parent, int turnMs)
    : QObject(parent), slice_(std::move(slice)), turnMs_(turnMs), turn_(this)
{
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, &SlicedWork::runNow);
}

void SlicedWork::runNow()
{
    if (slice_(QDeadlineTimer(turnMs_, Qt::PreciseTimer)))
        turn_.stop();
    else
        turn_.start();
}

void SlicedWork::finishNow()
{
    if (!running())
        return;
    // Stopped first, so running() is already false during this last slice.
    turn_.stop();
    slice_(QDeadlineTimer(QDeadlineTimer::Forever));
}
