// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/SeenValues.h"

// Counts the rows behind each value and drops a value once its count falls to zero, so values
// needs no check and follows the map's order.
void SeenValues::add(const QByteArray& value, int sign)
{
    if (value.isEmpty())
        return;
    const auto at = counts_.try_emplace(value, 0).first;
    at->second += sign;
    if (at->second <= 0)
        counts_.erase(at);
}

QList<QByteArray> SeenValues::values() const
{
    QList<QByteArray> seen;
    seen.reserve(qsizetype(counts_.size()));
    for (const auto& [value, count] : counts_)
        seen << value;
    return seen;
}
