// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TGauge.h"

#include "platform/Accessible.h"

#include <QPainter>

#include <algorithm>

// Draws a horizontal bar whose filled share follows a value held between two bounds: setProgress
// limits and stores the value, asks for a repaint and reports it to accessibility, and paintEvent
// turns it into pixels.
TGauge::TGauge(QWidget* parent, const QString& name, int left, int top, int width, int height,
               int minValue, int maxValue)
    : QWidget(parent), min_(minValue), max_(maxValue), progress_(minValue)
{
    Accessible::install();
    setObjectName(name);
    setGeometry(left, top, width, height);
}

void TGauge::setProgress(int progress)
{
    progress = std::clamp(progress, min_, max_);
    if (progress == progress_)
        return;
    progress_ = progress;
    update();
    Accessible::valueChanged(this, progress_);
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int span = max_ - min_;
    // Division rounds down: range 0 to 3, progress 1 and width 100 give 33 pixels. An empty range
    // gives 0 instead of dividing by zero.
    const int filled = span > 0 ? width() * (progress_ - min_) / span : 0;
    painter.fillRect(0, 0, filled, height(), ForeColor);
    painter.fillRect(filled, 0, width() - filled, height(), BackColor);
}
