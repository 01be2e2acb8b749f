// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TStringGrid.h"

#include "platform/StringGridModel.h"

#include <QEvent>
#include <QHeaderView>

// Presents a StringGridModel as a read-only table with calls by column and row. Cell text, the row
// count and the reading are passed on to the model, which is a child of the grid and goes with it,
// while column widths stay with the view. The constructor sets up the look, with the rows and the
// header at the same height.
TStringGrid::TStringGrid(QWidget* parent, const QString& name, int left, int top, int width,
                         int height, int colCount, int rowCount)
    : QTableView(parent), model_(new StringGridModel(colCount, rowCount, this))
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    setModel(model_);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setShowGrid(true);
    setWordWrap(false);
    // Text too wide for its cell is cut at the edge instead of ending in an ellipsis.
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Qt's own minimum depends on style and font and may exceed kRowHeight, so it is lowered
    // before the row height is set. The vertical header governs row heights even while hidden.
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    // Lets a column be dragged almost shut, down to one pixel.
    header->setMinimumSectionSize(1);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setFixedHeight(kRowHeight);
}

TStringGrid::~TStringGrid() = default;

int TStringGrid::ColCount() const { return model_->columnCount(); }

int TStringGrid::RowCount() const { return model_->gridRowCount(); }

void TStringGrid::setRowCount(int rows) { model_->setGridRowCount(rows); }

QString TStringGrid::Cell(int col, int row) const { return model_->cell(col, row); }

void TStringGrid::setCell(int col, int row, const QString& text)
{
    model_->setCell(col, row, text);
}

void TStringGrid::setBodyReading(TextReading reading) { model_->setBodyReading(reading); }

QString TStringGrid::shownCell(int col, int row) const { return model_->shownCell(col, row); }

int TStringGrid::ColWidth(int col) const { return columnWidth(col); }

// The user can drag columns too, so ColWidth may later return another width than the one set here.
void TStringGrid::setColWidth(int col, int width) { setColumnWidth(col, width); }

void TStringGrid::clearBelowHeader() { model_->clearBelowHeader(); }

// A table's accessible description does not fall back to the hint as other
// controls' do, so the hint is given as the description too.
bool TStringGrid::event(QEvent* event)
{
    // Qt sends this event after storing the new hint, so toolTip() already returns it.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleDescription(toolTip());
    return QTableView::event(event);
}
