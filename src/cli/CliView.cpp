// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/CliView.h"

// Stores each write in maps and arrays indexed by the enum values, so a grid must number below 2
// and a label below 5. Nothing is drawn: the reading methods hand the stored state back.
void CliView::setCell(ReplyGrid grid, int col, int row, std::string_view text)
{
    grids_[std::size_t(grid)].cells[{row, col}].assign(text);
}

void CliView::addRow(ReplyGrid grid) { ++grids_[std::size_t(grid)].rowCount; }

// Only the count changes; cells written beyond it stay stored, and cell() still returns them.
void CliView::keepRows(ReplyGrid grid, int rows) { grids_[std::size_t(grid)].rowCount = rows; }

void CliView::setLabelText(ReplyLabel label, std::string_view text)
{
    labels_[std::size_t(label)].caption.emplace(text);
}

void CliView::showLabel(ReplyLabel label) { labels_[std::size_t(label)].shown = true; }

void CliView::setTotalsColour(TotalsColour colour) { colour_ = colour; }

void CliView::markTitle(TitleMark mark) { title_ = mark; }

std::optional<std::string> CliView::cell(ReplyGrid grid, int col, int row) const
{
    const auto& cells = grids_[std::size_t(grid)].cells;
    const auto found = cells.find({row, col});
    if (found == cells.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> CliView::shownCaption(ReplyLabel label) const
{
    const Label& shown = labels_[std::size_t(label)];
    // A label shown before any caption was set gives nothing too.
    return shown.shown ? shown.caption : std::nullopt;
}
