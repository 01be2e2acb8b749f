// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/AgeTicker.h"

#include "browser/ServerListModel.h"

#include <QEvent>
#include <QWidget>

// Runs the timer only between the window's Show and Hide events, which it receives as the window's
// event filter. As a child of the window it is destroyed with it.
AgeTicker::AgeTicker(ServerListModel& servers, QWidget& window)
    : QObject(&window), servers_(servers)
{
    timer_.setParent(this);
    timer_.setObjectName(QStringLiteral("ageTimer"));
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, &servers_, &ServerListModel::showAgesAnew);
    window.installEventFilter(this);
}

bool AgeTicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // The timer's first timeout comes a whole interval after the start, so the ages are
        // brought up to date here.
        servers_.showAgesAnew();
        timer_.start();
    } else if (event->type() == QEvent::Hide) {
        timer_.stop();
    }
    return QObject::eventFilter(watched, event);
}
