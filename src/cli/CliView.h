// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyView.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The command line's stand-in for the main window: it keeps what the
// scanner and the summary write (cells, row counts, label captions and
// their visibility, the totals and the title mark) so that the report can
// show what the window would show. Starts like the window after Info: both
// grids with the header and one empty row, nothing written.
class CliView : public ReplyView {
public:
    void setCell(ReplyGrid grid, int col, int row, std::string_view text) override;
    void addRow(ReplyGrid grid) override;
    void keepRows(ReplyGrid grid, int rows) override;
    void setLabelText(ReplyLabel label, std::string_view text) override;
    void showLabel(ReplyLabel label) override;
    void setTotalsColour(TotalsColour colour) override;
    void markTitle(TitleMark mark) override;
    void enableInputs() override {}

    // A cell's text, or nothing where no reply wrote.
    std::optional<std::string> cell(ReplyGrid grid, int col, int row) const;
    // The caption of a label the window shows, or nothing for a hidden one.
    std::optional<std::string> shownCaption(ReplyLabel label) const;
    std::optional<TitleMark> titleMark() const { return title_; }
    std::optional<TotalsColour> totalsColour() const { return colour_; }
    int rowCount(ReplyGrid grid) const { return grids_[std::size_t(grid)].rowCount; }

private:
    struct Label {
        std::optional<std::string> caption;
        bool shown = false;
    };
    struct Grid {
        std::map<std::pair<int, int>, std::string> cells;  // (row, col)
        int rowCount = 2;
    };

    std::array<Grid, 2> grids_;
    std::array<Label, 5> labels_;
    std::optional<TitleMark> title_;
    std::optional<TotalsColour> colour_;
};
