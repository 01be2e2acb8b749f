// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <vector>

class ServerOrder;

// The rows the filters let through, in the order they are shown: each a
// row of the server list, and each list row's place among them. A batch
// is followed by a merge: the rows it changed are taken out and those of
// them that pass are put back at their places in the order, so that the
// rows it did not touch keep their order and a batch costs a pass over
// the rows shown rather than a sort.
class ShownRows {
public:
    int size() const { return int(rows_.size()); }
    const std::vector<int>& rows() const { return rows_; }
    // The list row shown at this place, or -1.
    int listRow(int place) const;
    // This list row's place, or -1 when it is not shown.
    int placeOf(int listRow) const;

    // The rows shown once `changed` (list rows) are taken out and
    // `passing` (those of them that pass now) put back at their places.
    std::vector<int> merged(const std::vector<int>& changed, std::vector<int> passing,
                            const ServerOrder& order) const;
    // These rows shown from now on, of a list of `listRows` rows.
    void assign(std::vector<int> rows, std::size_t listRows);

private:
    std::vector<int> rows_;
    std::vector<int> placeOf_;  // by list row, -1 where not shown
};
