// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The window's side of the reply: the scanner and summary write through
// these operations; server bytes become widget text only here.
#include "mainwindow/TForm1.h"

#include "core/CodePage.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"

#include <QTimer>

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

void TForm1::addRow(ReplyGrid which)
{
    TStringGrid* target = grid(which);
    target->setRowCount(target->RowCount() + 1);
}

void TForm1::keepRows(ReplyGrid which, int rows) { grid(which)->setRowCount(rows); }

void TForm1::setLabelText(ReplyLabel which, std::string_view text)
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
    case TitleMark::Plain: setCaption(AddressTitle()); break;
    case TitleMark::Empty: setCaption(AddressTitle() + QStringLiteral(" Empty")); break;
    case TitleMark::Full: setCaption(AddressTitle() + QStringLiteral(" Full")); break;
    }
}

void TForm1::enableInputs()
{
    BitBtn1->setEnabled(true);
    addr->setEnabled(true);
    cp->setEnabled(true);
    // Called from inside the reply's reading: a server the browser sent
    // meanwhile starts its query once that is over.
    if (pendingInfo_)
        QTimer::singleShot(0, this, [this] { runPendingInfo(); });
}

// The game's own reading of every text that came from the server, or the
// code page's; what is shown changes at once, the reply stays as it came.
void TForm1::QuakeWorldCharacters1Click()
{
    const TextReading reading =
        QuakeWorldCharacters1->isChecked() ? TextReading::QuakeWorld : TextReading::CodePage;
    for (TStringGrid* grid : {StringGrid1, StringGrid2})
        grid->setBodyReading(reading);
    for (TLabel* label : {Label2, mapn, timelim, fraglim})
        label->setTextReading(reading);
}
