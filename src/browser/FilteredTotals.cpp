// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FilteredTotals.h"

#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"

// Goes through the rows the filter leaves and maps each back to the server list, where its players
// are counted; a row without an answer adds to the rows only.
FilteredTotals filteredTotals(const ServerFilter& filter, const ServerListModel& servers)
{
    FilteredTotals totals;
    totals.rows = filter.rowCount();
    for (int shown = 0; shown < totals.rows; ++shown) {
        const ServerRow* row = servers.row(filter.mapToSource(filter.index(shown, 0)).row());
        if (row && row->answered())
            totals.players += row->players;
    }
    return totals;
}
