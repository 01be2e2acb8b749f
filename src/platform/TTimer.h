// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A timer whose tick handler runs under the error report while enabled.
class TTimer : public QObject {
    Q_OBJECT

public:
    TTimer(QObject* parent, const QString& name, int intervalMs, bool enabled);

    bool Enabled() const { return timer_.isActive(); }
    void setEnabled(bool enabled);
    int Interval() const { return timer_.interval(); }

    std::function<void()> OnTimer;

private:
    QTimer timer_;
};
