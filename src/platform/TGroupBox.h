// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QGroupBox>

#include <functional>

// A captioned group box that adds a replaceable double-click handler, which may be left empty, to
// Qt's own handling.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    TGroupBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
              const QString& caption);

    std::function<void()> OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
