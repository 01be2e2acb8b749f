// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QFrame>

// A panel with a lowered outer bevel (or none), optionally filled with a colour.
class TPanel : public QFrame {
    Q_OBJECT

public:
    TPanel(QWidget* parent, const QString& name, int left, int top, int width, int height,
           bool loweredBevel);

    void setColour(const QColor& colour);
};
