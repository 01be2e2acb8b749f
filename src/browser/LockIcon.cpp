// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/LockIcon.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

namespace {

// Paints a padlock and puts into words who needs a password. The shapes have fixed pixel
// coordinates for a 16 by 16 square, so another kSize alone would not scale them.
constexpr int kSize = 16;

// A shackle over a body with a keyhole, in the text's dark grey.
QPixmap drawLock()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor metal(0x40, 0x40, 0x40);
    painter.setPen(QPen(metal, 2));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: 180 * 16 is the upper half turn. The ellipse's middle
    // is at y = 1.5 + 9 / 2 = 6, where the two side lines take over.
    painter.drawArc(QRectF(4, 1.5, 8, 9), 0, 180 * 16);
    painter.drawLine(QPointF(4, 6), QPointF(4, 8));
    painter.drawLine(QPointF(12, 6), QPointF(12, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc8, 0x9b, 0x2a));
    // Painted after the shackle to cover its ends: the lines reach y = 8, and the body begins at
    // 7.5.
    painter.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    painter.setBrush(metal);
    painter.drawEllipse(QPointF(8, 10.5), 1.3, 1.3);
    painter.drawRect(QRectF(7.4, 10.5, 1.2, 2.5));
    return pixmap;
}

}  // namespace

QIcon lockIcon() { return QIcon(drawLock()); }

QString passwordsText(const Passwords& passwords)
{
    // Tested first, as either single test below would match too.
    if (passwords.players && passwords.spectators)
        return QCoreApplication::translate("LockIcon", "Password to play and to watch");
    if (passwords.players)
        return QCoreApplication::translate("LockIcon", "Password to play");
    if (passwords.spectators)
        return QCoreApplication::translate("LockIcon", "Password to watch");
    return {};
}
