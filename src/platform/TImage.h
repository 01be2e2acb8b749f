// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

// A picture; unless given a size it takes the size of its picture.
// Transparent parts of the picture show what lies beneath.
class TImage : public QWidget {
    Q_OBJECT

public:
    TImage(QWidget* parent, const QString& name, int left, int top);

    void setPicture(const QPixmap& picture, int width, int height);
    QPixmap Picture() const { return picture_; }

    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap picture_;
};
