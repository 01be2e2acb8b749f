// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

class BrowserSettings;

// "Watch for friends": while on, `due` comes every few minutes
// (friends/watchMinutes of browser.ini, 1 to 60, 5 unless set), or every
// BRANNIX_WATCH_SECONDS seconds where that names a whole number from 1 to
// kMaxVariableSeconds. The interval is read again at each tick and
// whenever the watch starts.
class WatchTimer : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kWatchKey = "friends/watch";
    static constexpr const char* kMinutesKey = "friends/watchMinutes";
    static constexpr const char* kSecondsVariable = "BRANNIX_WATCH_SECONDS";
    static constexpr int kDefaultMinutes = 5;
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 60;
    static constexpr int kMaxVariableSeconds = 3600;

    // The settings outlive this.
    explicit WatchTimer(BrowserSettings& settings, QObject* parent = nullptr);

    // On or off, kept in the settings at once.
    void setWatching(bool watching);
    bool watching() const { return timer_.isActive(); }
    // The minutes in the settings changed: the wait starts again with them.
    void intervalChanged();
    int intervalMs() const;
    // friends/watchMinutes as kept, within its range.
    static int minutes(const BrowserSettings& settings);

    static std::optional<int> variableSeconds();

signals:
    void due();

private:
    BrowserSettings& settings_;
    QTimer timer_;
};
