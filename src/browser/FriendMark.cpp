// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FriendMark.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>

namespace {

// Draws the star that marks a friend and supplies the translated texts that go with it.
constexpr int kSize = 16;
constexpr int kPoints = 5;

// A gold five-pointed star with a dark rim, readable on light and dark rows.
QPixmap drawStar()
{
    QPixmap pixmap(kSize, kSize);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPolygonF star;
    // The star reaches 7 up from its centre but only about 5.7 down, so the centre sits half a
    // pixel low to balance it.
    const QPointF centre(kSize / 2.0, kSize / 2.0 + 0.5);
    // Ten corners, 36 degrees apart, take the outer and inner radius in turn. The first angle
    // points straight up, as y grows downwards: corner 0 lies at (8, 1.5).
    for (int corner = 0; corner < 2 * kPoints; ++corner) {
        const double radius = corner % 2 == 0 ? 7.0 : 3.0;
        const double angle = -M_PI / 2 + corner * M_PI / kPoints;
        star << centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x6b, 0x4e, 0x00), 1));
    painter.setBrush(QColor(0xf2, 0xb7, 0x05));
    painter.drawPolygon(star);
    return pixmap;
}

}  // namespace

QIcon friendIcon() { return QIcon(drawStar()); }

QString friendReading(const QString& name)
{
    // The name's place is part of the translated text, so a language may put it elsewhere.
    return QCoreApplication::translate("FriendMark", "%1 (friend)").arg(name);
}

QString friendToolTip() { return QCoreApplication::translate("FriendMark", "A friend of yours"); }
