// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/SettingsListModel.h"

// Shows one server's settings as a table of keys and values. The raw bytes go through the reader
// each time a cell is asked for, so a new reading needs only reread(), not the settings again.
SettingsListModel::SettingsListModel(Reader reader, QObject* parent)
    : QAbstractTableModel(parent), read_(std::move(reader))
{
}

int SettingsListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(settings_.size());
}

int SettingsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SettingsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Key: return tr("Key");
    case Value: return tr("Value");
    }
    return {};
}

QVariant SettingsListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()
        || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const auto& [key, value] = settings_[std::size_t(index.row())];
    // The settings are views, so the bytes are copied into the array the reader takes.
    return read_((index.column() == Key ? key : value).toByteArray());
}

void SettingsListModel::setSettings(const ServerSettings& settings)
{
    beginResetModel();
    // shown_ is replaced first because settings_ points into it; the reset around both keeps views
    // from reading cells in between.
    shown_ = settings;
    settings_.assign(shown_.begin(), shown_.end());
    endResetModel();
}

void SettingsListModel::reread()
{
    // An empty table has no last row to name in the range.
    if (rowCount() > 0)
        emit dataChanged(index(0, Key), index(rowCount() - 1, Value));
}
