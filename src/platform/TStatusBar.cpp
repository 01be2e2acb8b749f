// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TStatusBar.h"

#include "platform/Accessible.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyleOption>

// Draws a sunken bar with one line of text and keeps a size grip in its bottom right corner.
// setSimpleText stores the text, asks for a repaint and tells accessibility, but does nothing for
// an unchanged text. resizeEvent places the grip, and paintEvent ends the text where the grip
// begins.
TStatusBar::TStatusBar(QWidget* parent, const QString& name, int left, int top, int width,
                       int height)
    : QWidget(parent), grip_(new QSizeGrip(this))
{
    Accessible::install();
    setObjectName(name);
    setGeometry(left, top, width, height);
}

void TStatusBar::setSimpleText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
    Accessible::nameChanged(this);
}

void TStatusBar::resizeEvent(QResizeEvent*)
{
    const QSize grip = grip_->sizeHint();
    grip_->setGeometry(width() - grip.width(), height() - grip.height(), grip.width(),
                       grip.height());
}

void TStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    // Leaves one pixel free at the top, right and bottom: a bar of 200 by 20 gets a frame of 199
    // by 18.
    frame.rect = rect().adjusted(0, 1, -1, -1);
    frame.lineWidth = 1;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    painter.drawText(rect().adjusted(3, 0, -grip_->width(), 0), Qt::AlignVCenter | Qt::AlignLeft,
                     text_);
}
