// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/StatusLine.h"

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    quiet_.setSingleShot(true);
    quiet_.setInterval(kAnnounceIntervalMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (pending_)
            announce();
    });
}

void StatusLine::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    showMessage(text);
    if (quiet_.isActive())
        pending_ = true;
    else
        announce();
}

void StatusLine::announce()
{
    pending_ = false;
    // Setting the name tells a listening screen reader that it changed.
    setAccessibleName(text_);
    quiet_.start();
}
