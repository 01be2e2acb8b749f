// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerOrder.h"
#include "browser/Throttle.h"
#include "browser/TraitFilters.h"

#include <QSortFilterProxyModel>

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
// read directly. The proxy follows the list a batch at a time: the order
// is kept up to date at once, and the rows shown follow once a batch is
// over. A long list (more than kAtOnceRows) follows at most once every
// kCatchUpIntervalMs while batches keep coming, as sorting it again costs
// milliseconds; a change of the filters or the order shows at once.
class ServerFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    static constexpr int kAtOnceRows = 5000;
    static constexpr int kCatchUpIntervalMs = 100;

    explicit ServerFilter(QObject* parent = nullptr);

    // A ServerListModel.
    void setSourceModel(QAbstractItemModel* model) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setText(const QString& text);
    void setHideEmpty(bool hide);
    void setHideFull(bool hide);
    void setMaxPingMs(int ms);  // 0: any ping
    void setShowOwn(bool show);
    void setMod(const QByteArray& mod);  // empty: any
    void setMode(const QByteArray& mode);
    void setNoPassword(bool hideLocked);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool passesNumbers(const ServerRow& server) const;
    void unplace(int first, int last);
    void settle();
    void catchUp();
    void refilter();

    const ServerListModel* servers_ = nullptr;
    std::optional<ServerOrder> order_;
    std::vector<QMetaObject::Connection> connections_;
    std::vector<int> unplaced_;  // rows new or changed since the last batch
    bool behind_ = false;        // rows shown that may no longer be right
    bool descending_ = false;    // sortOrder(), read a million times a sort
    Throttle catchUpLater_{kCatchUpIntervalMs, [this] { catchUp(); }};

    QString text_;  // case-folded
    bool hideEmpty_ = false;
    bool hideFull_ = false;
    int maxPingMs_ = 0;
    bool showOwn_ = false;
    TraitFilters traits_;
};
