// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/Throttle.h"

// A single-shot timer measures the quiet interval and one flag remembers requests made meanwhile,
// so ten requests during one interval cost a single further run when it ends.
Throttle::Throttle(int intervalMs, std::function<void()> action, QObject* parent)
    : QObject(parent), action_(std::move(action))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(intervalMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (pending_)
            run();
    });
}

void Throttle::request()
{
    if (quiet_.isActive())
        pending_ = true;
    else
        run();
}

void Throttle::run()
{
    pending_ = false;
    action_();
    quiet_.start();
}
