// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyView.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A view that records what the scanner and the summary write, for the
// command line's report, the tests, the fuzz targets and the benchmarks; it
// lets them read back what the window would show, and the player lines the
// window's player rows were cut from. Both grids start with two rows (the
// header and one empty row), like the window's grids after Info. Cells are
// kept apart from the row counts, as in the window's grids.
class RecordingView : public ReplyView {
public:
    using CellMap = std::map<std::pair<int, int>, std::string>;  // (col, row) -> bytes
    using LineMap = std::map<int, std::string>;                  // row -> bytes

    void setCell(ReplyGrid grid, int col, int row, std::string_view text) override;
    void addRow(ReplyGrid grid) override;
    void keepRows(ReplyGrid grid, int rows) override;
    void setLabelText(ReplyLabel label, std::string_view text) override;
    void showLabel(ReplyLabel label) override;
    void setTotalsColour(TotalsColour colour) override;
    void markTitle(TitleMark mark) override;
    void enableInputs() override;
    void endPlayerLine(int row, std::string_view line) override;

    // What Info does to the window before a query: the grids lose their
    // cells and get two rows, the labels are hidden, the inputs disabled.
    // Label texts stay, as on the window's labels. The player lines are
    // forgotten with the cells.
    void resetForQuery();
    // Forgets all it was told, as a new view knows nothing, keeping the
    // room its cells took.
    void clear();

    std::optional<std::string> cell(ReplyGrid grid, int col, int row) const;
    CellMap cells(ReplyGrid grid) const;
    int rowCount(ReplyGrid grid) const { return gridOf(grid).rowCount; }
    // The latest player line of a row, as the scanner reported it.
    std::optional<std::string_view> playerLine(int row) const;
    const LineMap& playerLines() const { return playerLines_; }
    // A reply of its own begins: the lines of the one before are no more its.
    void forgetPlayerLines() { playerLines_.clear(); }

    std::optional<std::string> labelText(ReplyLabel label) const;
    bool shown(ReplyLabel label) const { return labelOf(label).shown; }
    // The text of a label the window shows, or nothing for a hidden one.
    std::optional<std::string> shownText(ReplyLabel label) const;
    std::optional<TotalsColour> totalsColour() const { return colour_; }
    std::optional<TitleMark> titleMark() const { return title_; }
    bool inputsEnabled() const { return inputsEnabled_; }

private:
    struct Cell {
        std::string text;
        bool written = false;
    };
    struct Grid {
        // rows[row][col]; reused between writes so that recording does not
        // allocate once a cell has been written.
        std::vector<std::vector<Cell>> rows;
        int rowCount = 2;
    };
    struct Label {
        std::optional<std::string> text;
        bool shown = false;
    };

    Grid& gridOf(ReplyGrid grid) { return grids_[std::size_t(grid)]; }
    const Grid& gridOf(ReplyGrid grid) const { return grids_[std::size_t(grid)]; }
    Label& labelOf(ReplyLabel label) { return labels_[std::size_t(label)]; }
    const Label& labelOf(ReplyLabel label) const { return labels_[std::size_t(label)]; }

    std::array<Grid, 2> grids_;
    std::array<Label, 5> labels_;
    LineMap playerLines_;
    std::optional<TotalsColour> colour_;
    std::optional<TitleMark> title_;
    bool inputsEnabled_ = false;
};
