// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

// The narrow set of operations through which the reply scanner and the
// reply summary write into the main window. Texts are the reply's 8-bit
// bytes, unchanged; the window decodes them where they become widget text.
enum class ReplyGrid {
    Players,   // StringGrid1
    Settings,  // StringGrid2
};

// The player grid's columns: one for each token of a player line, in the
// line's order; the top and bottom colours share the last one.
enum PlayerColumn : int {
    UserIdColumn,
    FragsColumn,
    TimeColumn,
    PingColumn,
    NameColumn,
    SkinColumn,
    ColoursColumn,
};
inline constexpr int kPlayerColumns = ColoursColumn + 1;

enum class ReplyLabel {
    ServerName,  // Label2
    Map,         // mapn
    Timelimit,   // timelim
    Fraglimit,   // fraglim
    Totals,      // tot
};

enum class TotalsColour {
    Blue,  // RGB 0, 0, 255
    Red,   // RGB 255, 0, 0
};

enum class TitleMark {
    Plain,  // AddressTitle
    Empty,  // AddressTitle + " Empty"
    Full,   // AddressTitle + " Full"
};

class ReplyView {
public:
    virtual ~ReplyView() = default;

    virtual void setCell(ReplyGrid grid, int col, int row, std::string_view text) = 0;
    // The grid shows one row more; a cell written there before shows again.
    virtual void addRow(ReplyGrid grid) = 0;
    // The grid shows only its first `rows` rows, the header row among them;
    // the cells below are hidden, not forgotten.
    virtual void keepRows(ReplyGrid grid, int rows) = 0;

    virtual void setLabelText(ReplyLabel label, std::string_view text) = 0;
    virtual void showLabel(ReplyLabel label) = 0;
    virtual void setTotalsColour(TotalsColour colour) = 0;
    virtual void markTitle(TitleMark mark) = 0;
    // The reply is shown: Info and the address and port fields take input
    // again. The one place that ends a query's wait for the inputs.
    virtual void enableInputs() = 0;

    // A player line ended: its bytes as the server sent them (without the
    // newline), whose cells the player grid's `row` shows. The window
    // shows the cells only; a reader of the player's own fields uses the
    // line.
    virtual void endPlayerLine(int /*row*/, std::string_view /*line*/) {}
};
