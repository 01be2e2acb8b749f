// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/LastListSaving.h"

#include "browser/ServerListModel.h"
#include "serverlist/LastListKeeper.h"

#include <climits>

LastListSaving::LastListSaving(const ServerListModel& model, LastListKeeper& keeper,
                               QObject* parent)
    : QObject(parent), model_(model), keeper_(keeper), turn_(this)
{
    turn_.setInterval(0);
    connect(&turn_, &QTimer::timeout, this, [this] { step(kRowsPerTurn); });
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
        step(INT_MAX);
}

// Rows only ever join the end of the list, so a slice taken later still
// follows the ones before it.
void LastListSaving::step(int rows)
{
    const int end = model_.rowCount() - next_ > rows ? next_ + rows : model_.rowCount();
    bool room = true;
    for (; room && next_ < end; ++next_)
        if (const std::optional<qint64> at = model_.keptResultAt(next_))
            room = writer_.add(*model_.row(next_), *at);
    if (room && next_ < model_.rowCount())
        return;
    turn_.stop();
    keeper_.save(writer_.take());
}
