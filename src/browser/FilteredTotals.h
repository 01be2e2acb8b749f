// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

class ServerFilter;
class ServerListModel;

// What the filters leave on screen: the rows shown and the players of
// those that answered.
struct FilteredTotals {
    int rows = 0;
    int players = 0;
};

FilteredTotals filteredTotals(const ServerFilter& filter, const ServerListModel& servers);
