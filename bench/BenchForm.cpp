#include "BenchForm.h"

void BenchForm::setCaption(ReplyLabel label, std::string_view text)
{
    TForm1::setCaption(label, text);
    if (label == ReplyLabel::Totals)
        summaryEnded = true;
}

void BenchForm::emptyGrids()
{
    for (TStringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->clearBelowHeader();
        grid->setRowCount(2);
    }
}
