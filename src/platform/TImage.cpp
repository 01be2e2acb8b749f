// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TImage.h"

#include "platform/Accessible.h"

#include "platform/ErrorReport.h"

#include <QPainter>

// Shows a pixmap unscaled from the widget's top left corner; a double click runs OnDblClick, if
// set, under the error report before the default handling.
TImage::TImage(QWidget* parent, const QString& name, int left, int top) : QWidget(parent)
{
    Accessible::install();
    setObjectName(name);
    move(left, top);
}

void TImage::setPicture(const QPixmap& picture, int width, int height)
{
    picture_ = picture;
    // The size only bounds the widget: a larger picture is cut off there, and a smaller one leaves
    // the rest unpainted.
    resize(width, height);
    update();
}

void TImage::paintEvent(QPaintEvent*) { QPainter(this).drawPixmap(0, 0, picture_); }

void TImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (OnDblClick)
        ErrorReport::guard(OnDblClick);
    QWidget::mouseDoubleClickEvent(event);
}
