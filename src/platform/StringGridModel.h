// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The cells of a string grid. Row 0 is served as the horizontal header;
// model row r shows grid row r + 1.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    StringGridModel(int colCount, int rowCount, QObject* parent);

    int gridRowCount() const { return rowCount_; }
    void setGridRowCount(int rows);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void clearBelowHeader();

    // The reading in which the cells below the header are shown; the cells
    // keep the code page's text.
    void setBodyReading(TextReading reading);
    QString shownCell(int col, int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int colCount_;
    int rowCount_;
    TextReading bodyReading_ = TextReading::CodePage;
    std::vector<std::vector<QString>> cells_;  // grows to the highest row written
};
