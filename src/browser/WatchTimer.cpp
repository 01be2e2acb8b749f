// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/WatchTimer.h"

#include "browser/BrowserSettings.h"

// Drives a repeating timer whose interval comes from the environment variable first and the
// settings second. Constructing it starts nothing; setWatching does, and the running timer itself
// is the on or off state.
WatchTimer::WatchTimer(BrowserSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        timer_.setInterval(intervalMs());
        emit due();
    });
}

void WatchTimer::setWatching(bool watching)
{
    settings_.setValue(QLatin1String(kWatchKey), watching);
    if (!watching) {
        timer_.stop();
        return;
    }
    // Switching on a running watch leaves its current wait alone; intervalChanged is what restarts
    // one.
    if (!timer_.isActive())
        timer_.start(intervalMs());
}

void WatchTimer::intervalChanged()
{
    if (timer_.isActive())
        timer_.start(intervalMs());
}

std::optional<int> WatchTimer::variableSeconds()
{
    bool read = false;
    const int seconds = qEnvironmentVariable(kSecondsVariable).toInt(&read);
    if (!read || seconds < 1 || seconds > kMaxVariableSeconds)
        return std::nullopt;
    return seconds;
}

int WatchTimer::intervalMs() const
{
    if (const std::optional<int> seconds = variableSeconds())
        return *seconds * 1000;
    return minutes(settings_) * 60 * 1000;
}

int WatchTimer::minutes(const BrowserSettings& settings)
{
    bool read = false;
    const int minutes = settings.value(QLatin1String(kMinutesKey)).toInt(&read);
    // A kept 90 gives 60 and a kept 0 gives 1, while a value that is no number gives 5.
    return read ? std::clamp(minutes, kMinMinutes, kMaxMinutes) : kDefaultMinutes;
}
