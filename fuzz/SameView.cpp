// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "fuzz/SameView.h"

#include <array>

namespace {

// Gives the reply fuzzer two checks on recording views: one compares two views piece by piece, the
// other tests a single view against rules that must hold whatever reply it was given. Both walk
// the same grids, stop at the first failure and return it as text for the caller's message, so an
// empty string means success. Neither changes a view or keeps state between calls.
constexpr std::array kGrids{ReplyGrid::Players, ReplyGrid::Settings};
constexpr std::array kLabels{ReplyLabel::ServerName, ReplyLabel::Map, ReplyLabel::Timelimit,
                             ReplyLabel::Fraglimit, ReplyLabel::Totals};

constexpr int kSettingsColumns = 2;
constexpr std::size_t kPlayerCellWidth = 21;
constexpr int kPlayerRowLast = 255;

std::string gridName(ReplyGrid grid) { return grid == ReplyGrid::Players ? "players" : "settings"; }

// A line with more than seven player fields writes past the last column,
// which the window's grid drops; a settings field before any 0xFF header is
// a value of row 0. Neither leaves the bounds checked here.
std::string brokenCell(ReplyGrid grid, int col, int row, const std::string& text)
{
    const std::string where =
        gridName(grid) + " cell " + std::to_string(col) + "," + std::to_string(row);
    // Settings cells return here, so the row range and the width below bind player cells alone:
    // column 1 passes at any row, column 2 is refused.
    if (grid == ReplyGrid::Settings)
        return col < kSettingsColumns ? std::string() : where + " lies outside the grid";
    if (row < 1 || row > kPlayerRowLast)
        return where + " lies outside the rows a reply can hold";
    // Only the minimum is fixed: 20 characters fail, 21 or more pass.
    if (text.size() < kPlayerCellWidth)
        return where + " is narrower than a player cell";
    return {};
}

}  // namespace

std::string differenceBetween(const RecordingView& a, const RecordingView& b)
{
    for (ReplyGrid grid : kGrids) {
        if (a.cells(grid) != b.cells(grid))
            return gridName(grid) + " cells differ";
        if (a.rowCount(grid) != b.rowCount(grid))
            return gridName(grid) + " row counts differ";
    }
    if (a.playerLines() != b.playerLines())
        return "player lines differ";
    for (ReplyLabel label : kLabels) {
        if (a.labelText(label) != b.labelText(label))
            return "caption of label " + std::to_string(int(label)) + " differs";
        if (a.shown(label) != b.shown(label))
            return "visibility of label " + std::to_string(int(label)) + " differs";
    }
    if (a.totalsColour() != b.totalsColour())
        return "totals colours differ";
    if (a.titleMark() != b.titleMark())
        return "title marks differ";
    if (a.inputsEnabled() != b.inputsEnabled())
        return "input states differ";
    return {};
}

std::string brokenInvariant(const RecordingView& view)
{
    for (ReplyGrid grid : kGrids) {
        // A cell's key holds the column first, then the row, the order brokenCell takes.
        for (const auto& [place, text] : view.cells(grid)) {
            const std::string broken = brokenCell(grid, place.first, place.second, text);
            if (!broken.empty())
                return broken;
        }
        // A count of 1 is a grid with its header alone and passes; 0 does not.
        if (view.rowCount(grid) < 1)
            return gridName(grid) + " grid lost its header row";
    }
    // The caption may be unset, so that is tested before its text is read. " 3 / 16" passes; "3 /
    // 16" fails for want of the leading space.
    const auto totals = view.labelText(ReplyLabel::Totals);
    if (!totals || totals->find(" / ") == std::string::npos || !totals->starts_with(' '))
        return "totals caption missing or malformed";
    if (!view.shown(ReplyLabel::Totals) || !view.shown(ReplyLabel::ServerName))
        return "server name or totals not shown";
    if (!view.titleMark() || !view.totalsColour())
        return "title mark or totals colour missing";
    if (!view.inputsEnabled())
        return "inputs left disabled";
    return {};
}
