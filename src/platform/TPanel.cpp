// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TPanel.h"

// Places a frame in its parent, with a one-pixel sunken bevel if asked for, and can fill it with a
// colour.
TPanel::TPanel(QWidget* parent, const QString& name, int left, int top, int width, int height,
               bool loweredBevel)
    : QFrame(parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    if (loweredBevel) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(1);
    }
}

void TPanel::setColour(const QColor& colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    // A child widget does not fill its background by default, so the palette colour alone would
    // not show.
    setAutoFillBackground(true);
}
