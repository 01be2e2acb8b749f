// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <QTableView>

class StringGridModel;

// A string grid: cells by column and row, with row 0 the fixed header row
// inside the row count. As in the class library, the cells are kept apart
// from the row count: a cell may be written below the last row and shows
// when the row count grows to include it, and lowering the row count hides
// rows without forgetting them.
class TStringGrid : public QTableView {
    Q_OBJECT

public:
    TStringGrid(QWidget* parent, const QString& name, int left, int top, int width, int height,
                int colCount, int rowCount);
    ~TStringGrid() override;

    int ColCount() const;
    int RowCount() const;
    void setRowCount(int rows);

    QString Cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    // Empties every cell below the header row, also those of hidden rows.
    void clearBelowHeader();

    // Server text below the header row shown in the game's reading or the
    // code page's; Cell() keeps the code page's text.
    void setBodyReading(TextReading reading);
    QString shownCell(int col, int row) const;

    int ColWidth(int col) const;
    void setColWidth(int col, int width);
    static constexpr int kRowHeight = 16;

protected:
    bool event(QEvent* event) override;

private:
    StringGridModel* model_;
};
