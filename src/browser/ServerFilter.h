// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerOrder.h"
#include "browser/ShownRows.h"
#include "browser/Throttle.h"
#include "browser/TraitFilters.h"

#include <QAbstractProxyModel>

#include <optional>
#include <vector>

class ServerListModel;
struct ServerRow;

// The browser's order and filters over the server list (ServerOrder says
// the order). The text filter matches the name, map, address and player
// names, ignoring case. "Hide empty" and a maximum ping also hide the
// servers that did not answer, whose players and ping are not known; so
// do the filters on the mod, the mode and the password (TraitFilters).
//
// The source is a ServerListModel, whose rows and folded text the filters
// read directly; its rows are only added, changed or reset. The rows shown
// follow a batch once it is over (ShownRows merges it in): rows that come
// after every row shown are inserted there, and a batch that moved rows,
// or took them in or out of the filters, is one layout change that moves
// the persistent indexes (the selection among them) with their rows. A
// long list (more than kAtOnceRows) follows at most once every
// kCatchUpIntervalMs while batches keep coming, as each layout change has
// the view lay out and paint the table again; a change of the filters or
// a sort shows at once, over every row, as one layout change. The old
// rows' ages moving on (ServerListModel::showAgesAnew) move no row: they
// are passed on as one change of the Ping column.
class ServerFilter : public QAbstractProxyModel {
    Q_OBJECT

public:
    static constexpr int kAtOnceRows = 5000;
    static constexpr int kCatchUpIntervalMs = 100;

    explicit ServerFilter(QObject* parent = nullptr);

    // A ServerListModel.
    void setSourceModel(QAbstractItemModel* model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    void setText(const QString& text);
    void setHideEmpty(bool hide);
    void setHideFull(bool hide);
    void setMaxPingMs(int ms);  // 0: any ping
    void setShowOwn(bool show);
    // Only the servers with friends on them.
    void setFriendsOnly(bool only);
    // Whether a filter is set that may hide rows: the text, a check, a
    // ping, a mod, a mode, the password or the friends.
    bool narrows() const;
    void setMod(const QByteArray& mod);  // empty: any
    void setMode(const QByteArray& mode);
    void setNoPassword(bool hideLocked);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

private:
    bool accepts(int sourceRow) const;
    bool passesNumbers(const ServerRow& server) const;
    void showAgesAnew(const QList<int>& roles);
    void unplace(int first, int last);
    void settle();
    void catchUp();
    std::vector<int> placeUnplaced();
    void refilter();
    std::vector<int> passingRows() const;
    void reset();
    void show(std::vector<int> rows);
    void layOut(std::vector<int> rows);
    void emitChanged(const std::vector<int>& sourceRows);

    const ServerListModel* servers_ = nullptr;
    std::optional<ServerOrder> order_;
    ShownRows shown_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<int> unplaced_;  // rows new or changed since the rows shown followed
    Throttle catchUpLater_{kCatchUpIntervalMs, [this] { catchUp(); }};
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    QString text_;  // case-folded
    bool hideEmpty_ = false;
    bool hideFull_ = false;
    int maxPingMs_ = 0;
    bool showOwn_ = false;
    bool friendsOnly_ = false;
    TraitFilters traits_;
};
