// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/RowIntake.h"

#include "browser/ServerListModel.h"

#include <algorithm>
#include <span>

// Queues the source's batches and feeds them to the model in small steps, in the order they came.
// list and update add a batch, turns_ calls take for a slice of work, and step moves the next
// piece of the front batch.
RowIntake::RowIntake(ServerListModel& model, QObject* parent, int turnMs)
    : QObject(parent),
      model_(model),
      turns_([this](const QDeadlineTimer& due) { return take(due); }, this, turnMs)
{
}

void RowIntake::list(const QStringList& addresses)
{
    if (!addresses.isEmpty())
        enqueue({addresses, {}});
}

void RowIntake::update(const std::vector<ServerRow>& rows)
{
    if (!rows.empty())
        enqueue({{}, rows});
}

// A batch behind others waits for its turn; alone, it starts at once.
void RowIntake::enqueue(Batch batch)
{
    waiting_.push_back(std::move(batch));
    if (!turns_.running())
        turns_.runNow();
}

bool RowIntake::take(const QDeadlineTimer& due)
{
    // The deadline is looked at after a step, so even a late turn makes progress; the queue must
    // hold a batch on entry.
    do {
        Batch& batch = waiting_.front();
        step(batch);
        if (batch.next == batch.size())
            waiting_.pop_front();
    } while (!waiting_.empty() && !due.hasExpired());
    emit taken();
    return waiting_.empty();
}

void RowIntake::step(Batch& batch)
{
    // A batch of 150 rows goes in as 64, 64 and 22.
    const std::size_t count = std::min(batch.size() - batch.next, std::size_t(kRowsAStep));
    if (!batch.listed.isEmpty())
        model_.list(batch.listed.mid(qsizetype(batch.next), qsizetype(count)));
    else
        model_.update(std::span<const ServerRow>(batch.answered).subspan(batch.next, count));
    batch.next += count;
}
