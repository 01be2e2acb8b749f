#pragma once

#include <string_view>

// The narrow set of operations through which the reply scanner and the
// reply summary write into the main window. Texts are the reply's 8-bit
// bytes, unchanged; the window decodes them where they become widget text.
enum class ReplyGrid {
    Players,   // StringGrid1
    Settings,  // StringGrid2
};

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
    virtual int rowCount(ReplyGrid grid) const = 0;
    virtual void setRowCount(ReplyGrid grid, int rows) = 0;

    virtual void setCaption(ReplyLabel label, std::string_view text) = 0;
    virtual void showLabel(ReplyLabel label) = 0;
    virtual void setTotalsColour(TotalsColour colour) = 0;
    virtual void markTitle(TitleMark mark) = 0;
    virtual void enableInputs() = 0;  // addr and cp
};
