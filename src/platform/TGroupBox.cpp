// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TGroupBox.h"

#include "platform/ErrorReport.h"

// Builds a captioned box at a given place in its parent; a double click runs OnDblClick, if set,
// under ErrorReport::guard before the base class handles the event.
TGroupBox::TGroupBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                     const QString& caption)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
}

void TGroupBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OnDblClick)
        ErrorReport::guard(OnDblClick);
    QGroupBox::mouseDoubleClickEvent(event);
}
