// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ShownRows.h"

#include "browser/ServerOrder.h"

#include <algorithm>

// Keeps the filtered rows in shown order, with a second table leading from a list row back to its
// place. merged() only computes the next rows and changes nothing; assign() then takes them over
// and brings both tables into step.
int ShownRows::listRow(int place) const
{
    return place >= 0 && place < size() ? rows_[std::size_t(place)] : -1;
}

int ShownRows::placeOf(int listRow) const
{
    if (listRow < 0 || std::size_t(listRow) >= placeOf_.size())
        return -1;
    return placeOf_[std::size_t(listRow)];
}

// The rows kept are in the order's order already: one pass puts the
// passing rows, sorted by their places, between them.
std::vector<int> ShownRows::merged(const std::vector<int>& changed, std::vector<int> passing,
                                   const ServerOrder& order) const
{
    // Marked by place, not by list row; a changed row that was not shown has nothing to take out.
    std::vector<bool> takenOut(rows_.size());
    for (const int row : changed)
        if (const int place = placeOf(row); place >= 0)
            takenOut[std::size_t(place)] = true;
    // The order must have placed the batch's rows already, as their new positions are compared
    // here.
    const auto above = [&order](int a, int b) { return order.position(a) < order.position(b); };
    std::sort(passing.begin(), passing.end(), above);
    std::vector<int> next;
    next.reserve(rows_.size() + passing.size());
    auto entering = passing.cbegin();
    for (std::size_t place = 0; place < rows_.size(); ++place) {
        if (takenOut[place])
            continue;
        const int row = rows_[place];
        // With kept rows at positions 2 and 9, an entering row at 5 goes in just before the
        // second.
        for (; entering != passing.cend() && above(*entering, row); ++entering)
            next.push_back(*entering);
        next.push_back(row);
    }
    next.insert(next.end(), entering, passing.cend());
    return next;
}

// Only the places from the first that differs are written again.
void ShownRows::assign(std::vector<int> rows, std::size_t listRows)
{
    const std::size_t first = std::size_t(
        std::mismatch(rows_.begin(), rows_.end(), rows.begin(), rows.end()).first - rows_.begin());
    // Cleared before the new places are written, since a row in both lists would otherwise lose
    // its new place.
    for (std::size_t place = first; place < rows_.size(); ++place)
        placeOf_[std::size_t(rows_[place])] = -1;
    rows_ = std::move(rows);
    placeOf_.resize(listRows, -1);
    for (std::size_t place = first; place < rows_.size(); ++place)
        placeOf_[std::size_t(rows_[place])] = int(place);
}
