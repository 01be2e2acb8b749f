// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "bench/BenchForm.h"

#include "platform/TStringGrid.h"

// Sets summaryEnded after the base class has taken the totals text and leaves clearing it to the
// caller; emptyGrids cuts both grids to two rows.
void BenchForm::setLabelText(ReplyLabel label, std::string_view text)
{
    TForm1::setLabelText(label, text);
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
