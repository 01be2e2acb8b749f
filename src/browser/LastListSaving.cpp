// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/LastListSaving.h"

#include "browser/ServerListModel.h"
#include "serverlist/LastListKeeper.h"

#include <algorithm>

LastListSaving::LastListSaving(const ServerListModel& model, LastListKeeper& keeper,
                               QObject* parent)
    : QObject(parent),
      model_(model),
      keeper_(keeper),
      turns_([this](const QDeadlineTimer& due) { return write(due); }, this)
{
}

void LastListSaving::start()
{
    writer_.take();  // a save under way starts again
    next_ = 0;
    turns_.start();
}

// Rows only ever join the end of the list, so a slice taken later still
// follows the ones before it.
bool LastListSaving::write(const QDeadlineTimer& due)
{
    bool room = true;
    while (room && next_ < model_.rowCount()) {
        const int end = std::min(model_.rowCount(), next_ + kRowsBetweenClockReads);
        for (; room && next_ < end; ++next_)
            if (const std::optional<qint64> at = model_.keptResultAt(next_))
                room = writer_.add(*model_.row(next_), *at);
        if (due.hasExpired())
            break;
    }
    if (room && next_ < model_.rowCount())
        return false;
    keeper_.save(writer_.take());
    return true;
}
