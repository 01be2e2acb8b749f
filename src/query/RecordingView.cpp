// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/RecordingView.h"

#include <stdexcept>

// Stores what is written to a reply's view in memory and reads it back. Writing a cell grows its
// grid's storage as far as needed, but the row count changes only through addRow, keepRows and a
// reset. A reset clears the written flags and leaves the cell strings allocated, so the readers
// must go by the flag, not by the text. A negative column or row throws before anything is
// changed.
void RecordingView::setCell(ReplyGrid grid, int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        throw std::out_of_range("RecordingView::setCell: negative column or row");
    auto& rows = gridOf(grid).rows;
    if (std::size_t(row) >= rows.size())
        rows.resize(std::size_t(row) + 1);
    auto& cols = rows[std::size_t(row)];
    if (std::size_t(col) >= cols.size())
        cols.resize(std::size_t(col) + 1);
    Cell& cell = cols[std::size_t(col)];
    cell.text.assign(text);
    cell.written = true;
}

void RecordingView::addRow(ReplyGrid grid) { ++gridOf(grid).rowCount; }

// Cells in rows past the new count stay stored, and cell and cells still return them.
void RecordingView::keepRows(ReplyGrid grid, int rows) { gridOf(grid).rowCount = rows; }

void RecordingView::setLabelText(ReplyLabel label, std::string_view text)
{
    labelOf(label).text.emplace(text);
}

void RecordingView::showLabel(ReplyLabel label) { labelOf(label).shown = true; }

void RecordingView::setTotalsColour(TotalsColour colour) { colour_ = colour; }

void RecordingView::markTitle(TitleMark mark) { title_ = mark; }

void RecordingView::enableInputs() { inputsEnabled_ = true; }

void RecordingView::endPlayerLine(int row, std::string_view line)
{
    // A later line for the same row replaces the earlier one.
    playerLines_[row].assign(line);
}

void RecordingView::resetForQuery()
{
    for (Grid& grid : grids_) {
        for (auto& cols : grid.rows)
            for (Cell& cell : cols)
                cell.written = false;
        grid.rowCount = 2;
    }
    for (Label& label : labels_)
        label.shown = false;
    playerLines_.clear();
    inputsEnabled_ = false;
}

// The reset leaves the label texts, the totals colour and the title mark alone, so these are
// dropped here.
void RecordingView::clear()
{
    resetForQuery();
    for (Label& label : labels_)
        label.text.reset();
    colour_.reset();
    title_.reset();
}

std::optional<std::string> RecordingView::cell(ReplyGrid grid, int col, int row) const
{
    const auto& rows = gridOf(grid).rows;
    if (row < 0 || col < 0 || std::size_t(row) >= rows.size())
        return std::nullopt;
    const auto& cols = rows[std::size_t(row)];
    if (std::size_t(col) >= cols.size())
        return std::nullopt;
    const Cell& cell = cols[std::size_t(col)];
    // A cell written with empty text gives an empty string; one not written gives nothing.
    return cell.written ? std::optional(cell.text) : std::nullopt;
}

// The keys put the column first, so iterating the map goes down one column before the next.
RecordingView::CellMap RecordingView::cells(ReplyGrid grid) const
{
    CellMap result;
    const auto& rows = gridOf(grid).rows;
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t col = 0; col < rows[row].size(); ++col)
            if (rows[row][col].written)
                result.emplace(std::pair{int(col), int(row)}, rows[row][col].text);
    return result;
}

std::optional<std::string> RecordingView::labelText(ReplyLabel label) const
{
    return labelOf(label).text;
}

std::optional<std::string> RecordingView::shownText(ReplyLabel label) const
{
    // A label shown before it got a text also gives nothing.
    return labelOf(label).shown ? labelOf(label).text : std::nullopt;
}

// The view refers to the stored line and is valid only until that row is reported again or the
// lines are cleared.
std::optional<std::string_view> RecordingView::playerLine(int row) const
{
    const auto found = playerLines_.find(row);
    return found == playerLines_.end() ? std::nullopt
                                       : std::optional<std::string_view>(found->second);
}
