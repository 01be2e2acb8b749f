// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/StringGridModel.h"

#include <algorithm>

// Stores a text grid whose row 0 is the header and offers the rows beneath it as a Qt table model.
// Grid coordinates are used by the cell methods and model coordinates, one row lower, by the Qt
// overrides and signals. The visible row count and the stored cells are independent: rows are
// stored only once written, and may lie beyond the visible count. The count never drops below 1,
// so the header row remains.
StringGridModel::StringGridModel(int colCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent), colCount_(colCount), rowCount_(std::max(rowCount, 1))
{
}

void StringGridModel::setGridRowCount(int rows)
{
    rows = std::max(rows, 1);
    if (rows == rowCount_)
        return;
    if (rows > rowCount_) {
        // Model rows are one less than grid rows: growing from 3 to 5 inserts model rows 2 and 3.
        beginInsertRows({}, rowCount_ - 1, rows - 2);
        rowCount_ = rows;
        endInsertRows();
    } else {
        // Shrinking from 5 to 3 removes model rows 2 and 3. The stored cells stay, so their text
        // shows again if the grid grows back.
        beginRemoveRows({}, rows - 1, rowCount_ - 2);
        rowCount_ = rows;
        endRemoveRows();
    }
}

QString StringGridModel::cell(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || std::size_t(row) >= cells_.size())
        return {};
    return cells_[std::size_t(row)][std::size_t(col)];
}

void StringGridModel::setCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= colCount_ || row < 0)
        return;
    if (std::size_t(row) >= cells_.size()) {
        // An unwritten row already reads as empty, so nothing needs storing.
        if (text.isEmpty())
            return;
        // Each new row gets all its columns at once, which lets cell() check only the row against
        // the stored size.
        cells_.resize(std::size_t(row) + 1, std::vector<QString>(std::size_t(colCount_)));
    }
    cells_[std::size_t(row)][std::size_t(col)] = text;
    // Views hear only of visible cells; a row past the count is stored without a signal.
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else if (row < rowCount_)
        emit dataChanged(index(row - 1, col), index(row - 1, col), {Qt::DisplayRole});
}

void StringGridModel::clearBelowHeader()
{
    if (cells_.size() <= 1)
        return;
    // The header row is kept and the row count is unchanged, so a data change is enough, with no
    // rows removed.
    cells_.resize(1);
    if (rowCount_ > 1)
        emit dataChanged(index(0, 0), index(rowCount_ - 2, colCount_ - 1), {Qt::DisplayRole});
}

void StringGridModel::setBodyReading(TextReading reading)
{
    if (reading == bodyReading_)
        return;
    bodyReading_ = reading;
    if (rowCount_ > 1)
        emit dataChanged(index(0, 0), index(rowCount_ - 2, colCount_ - 1), {Qt::DisplayRole});
}

QString StringGridModel::shownCell(int col, int row) const
{
    // The header is exempt from the body's reading.
    return row == 0 ? cell(col, row) : reread(cell(col, row), bodyReading_);
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount_ - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : colCount_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return shownCell(index.column(), index.row() + 1);
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return cell(section, 0);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
