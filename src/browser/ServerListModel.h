// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerSource.h"
#include "core/QwCharset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include <vector>

// The servers of the browser, one row each, in the order they became known.
// Server text is read in the chosen reading whenever it is shown.
class ServerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Address, Map, Players, Ping, ColumnCount };
    // The row's ServerRow::State as an int, for the proxy and the delegate.
    static constexpr int StateRole = Qt::UserRole;
    // Whether the row came from a master or a refresh of its own, as a bool.
    static constexpr int ListedRole = Qt::UserRole + 1;
    // The players' names in the chosen reading, one string.
    static constexpr int PlayerNamesRole = Qt::UserRole + 2;
    // Numbers to sort by: players, ping.
    static constexpr int SortRole = Qt::UserRole + 3;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void list(const QString& address);
    void update(const ServerRow& row);
    // The user's own servers: marked in every row, listed when missing.
    void setOwnAddresses(const QStringList& addresses);

    const ServerRow* row(int index) const;
    int rowOf(const QString& address) const;
    TextReading textReading() const { return reading_; }
    void setTextReading(TextReading reading);
    QString readText(const QByteArray& bytes) const;

    int answeredCount() const;
    int playerCount() const;

private:
    struct Entry {
        ServerRow server;
        bool listed = false;  // named by a master or by a refresh
    };

    int ensureRow(const QString& address);
    QVariant display(const ServerRow& server, int column) const;
    QVariant sortValue(const ServerRow& server, int column) const;
    void changedRow(int index);

    std::vector<Entry> entries_;
    QHash<QString, int> rowByAddress_;
    QSet<QString> own_;
    TextReading reading_ = TextReading::CodePage;
};
