// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerTraits.h"

#include <QAbstractTableModel>

#include <vector>

#include <functional>

// The settings of one server, key and value, in the order it sent them,
// read as the window reads server text.
class SettingsListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Key, Value, ColumnCount };
    using Reader = std::function<QString(const QByteArray&)>;

    explicit SettingsListModel(Reader reader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setSettings(const ServerSettings& settings);
    // The reading changed: every key and value is shown again.
    void reread();

private:
    Reader read_;
    std::vector<ServerSettings::Setting> settings_;  // views into shown_
    ServerSettings shown_;
};
