// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/LastListSaving.h"

#include "browser/ServerListModel.h"
#include "serverlist/LastListKeeper.h"

#include <QDeadlineTimer>

#include <algorithm>

LastListSaving::LastListSaving(const ServerListModel& model, LastListKeeper& keeper,
                               QObject* parent)
    : QObject(parent), model_(model), keeper_(keeper), turn_(this)
{
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, [this] {
        const QDeadlineTimer due(kTurnMs, Qt::PreciseTimer);
        write([&due] { return due.hasExpired(); });
    });
}

void LastListSaving::start()
{
    writer_.take();  // a save under way starts again
    next_ = 0;
    turn_.start();
}

void LastListSaving::finishNow()
{
    if (running())
        write([] { return false; });
}

// Rows only ever join the end of the list, so a slice taken later still
// follows the ones before it.
template <typename Enough>
void LastListSaving::write(Enough enough)
{
    bool room = true;
    while (room && next_ < model_.rowCount()) {
        const int end = std::min(model_.rowCount(), next_ + kRowsBetweenClockReads);
        for (; room && next_ < end; ++next_)
            if (const std::optional<qint64> at = model_.keptResultAt(next_))
                room = writer_.add(*model_.row(next_), *at);
        if (enough())
            break;
    }
    if (room && next_ < model_.rowCount())
        return;
    turn_.stop();
    keeper_.save(writer_.take());
}
