// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/Throttle.h"

#include <QStatusBar>
#include <QStringList>

// The browser's status line. It shows each text at once; a screen reader
// hears it as the status bar's name, which changes at most once a second
// (each change is announced), the last text always reaching it.
class StatusLine : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kAnnounceIntervalMs = 1000;

    explicit StatusLine(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

private:
    QString text_;
    // Setting the name lets a listening screen reader know that it changed.
    Throttle announce_{kAnnounceIntervalMs, [this] { setAccessibleName(text_); }};
};

// The first `shown` of the texts and, when there are more, "and N more".
QStringList firstOf(const QStringList& texts, qsizetype shown);
