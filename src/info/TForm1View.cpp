// The window's side of the reply: the scanner and summary write through
// these operations; server bytes become widget text only here.
#include "info/TForm1.h"

#include "platform/CodePage.h"

TStringGrid* TForm1::grid(ReplyGrid which) const
{
    return which == ReplyGrid::Players ? StringGrid1 : StringGrid2;
}

TLabel* TForm1::label(ReplyLabel which) const
{
    switch (which) {
    case ReplyLabel::ServerName: return Label2;
    case ReplyLabel::Map: return mapn;
    case ReplyLabel::Timelimit: return timelim;
    case ReplyLabel::Fraglimit: return fraglim;
    case ReplyLabel::Totals: return tot;
    }
    return tot;
}

void TForm1::setCell(ReplyGrid which, int col, int row, std::string_view text)
{
    // The header rows are the window's own: a malformed reply cannot write them.
    if (row < 1)
        return;
    grid(which)->setCell(col, row, CodePage::toUnicode(text));
}

int TForm1::rowCount(ReplyGrid which) const { return grid(which)->RowCount(); }

void TForm1::setRowCount(ReplyGrid which, int rows) { grid(which)->setRowCount(rows); }

void TForm1::setCaption(ReplyLabel which, std::string_view text)
{
    label(which)->setCaption(CodePage::toUnicode(text));
}

void TForm1::showLabel(ReplyLabel which) { label(which)->show(); }

void TForm1::setTotalsColour(TotalsColour colour)
{
    tot->setFontColour(colour == TotalsColour::Red ? QColor(255, 0, 0) : QColor(0, 0, 255));
}

void TForm1::markTitle(TitleMark mark)
{
    switch (mark) {
    case TitleMark::Plain: TForm::setCaption(AddressTitle()); break;
    case TitleMark::Empty: TForm::setCaption(AddressTitle() + QStringLiteral(" Empty")); break;
    case TitleMark::Full: TForm::setCaption(AddressTitle() + QStringLiteral(" Full")); break;
    }
}

void TForm1::enableInputs()
{
    addr->setEnabled(true);
    cp->setEnabled(true);
}
