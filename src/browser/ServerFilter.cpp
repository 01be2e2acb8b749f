// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerFilter.h"

#include "browser/ServerListModel.h"

#include <algorithm>

ServerFilter::ServerFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    // The proxy's own following of every change re-sorts a row at a time,
    // each a layout change of its own; settle() follows a batch at once.
    setDynamicSortFilter(false);
}

// Connected before the proxy's own connections, so that the order is right
// by the time the proxy sorts.
void ServerFilter::setSourceModel(QAbstractItemModel* model)
{
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    servers_ = qobject_cast<const ServerListModel*>(model);
    Q_ASSERT(servers_ || !model);
    order_.reset();
    unplaced_.clear();
    if (servers_) {
        order_.emplace(*servers_);
        order_->sortBy(sortColumn(), sortOrder());
        connections_ = {
            connect(servers_, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex&, int first, int last) { unplace(first, last); }),
            connect(servers_, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex& first, const QModelIndex& last) {
                        unplace(first.row(), last.row());
                    }),
            connect(servers_, &QAbstractItemModel::modelReset, this,
                    [this] {
                        unplaced_.clear();
                        order_->rebuild();
                    }),
            connect(servers_, &ServerListModel::changesDone, this, &ServerFilter::settle),
        };
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void ServerFilter::sort(int column, Qt::SortOrder order)
{
    descending_ = order == Qt::DescendingOrder;
    if (order_)
        order_->sortBy(column, order);
    QSortFilterProxyModel::sort(column, order);
}

void ServerFilter::setText(const QString& text)
{
    const QString folded = text.trimmed().toCaseFolded();
    if (folded == text_)
        return;
    text_ = folded;
    refilter();
}

void ServerFilter::setHideEmpty(bool hide)
{
    hideEmpty_ = hide;
    refilter();
}

void ServerFilter::setHideFull(bool hide)
{
    hideFull_ = hide;
    refilter();
}

void ServerFilter::setMaxPingMs(int ms)
{
    maxPingMs_ = ms;
    refilter();
}

void ServerFilter::setShowOwn(bool show)
{
    showOwn_ = show;
    refilter();
}

void ServerFilter::setMod(const QByteArray& mod)
{
    traits_.mod = mod;
    refilter();
}

void ServerFilter::setMode(const QByteArray& mode)
{
    traits_.mode = mode;
    refilter();
}

void ServerFilter::setNoPassword(bool hideLocked)
{
    traits_.noPassword = hideLocked;
    refilter();
}

void ServerFilter::unplace(int first, int last)
{
    for (int row = first; row <= last; ++row)
        unplaced_.push_back(row);
}

// The proxy adds new rows last and tells changed ones as they are; it
// needs to filter and sort again when a row took another place or came
// in or out of the filters.
void ServerFilter::settle()
{
    if (unplaced_.empty())
        return;
    const std::vector<int> rows = std::exchange(unplaced_, {});
    const bool moved = order_->reorder(rows);
    behind_ = behind_ || moved || std::any_of(rows.begin(), rows.end(), [this](int row) {
                  const QModelIndex source = servers_->index(row, 0);
                  return filterAcceptsRow(row, {}) != mapFromSource(source).isValid();
              });
    if (!behind_)
        return;
    if (servers_->rowCount() <= kAtOnceRows)
        catchUp();
    else
        catchUpLater_.request();
}

void ServerFilter::catchUp()
{
    if (behind_)
        refilter();
}

// One layout change for the whole list: filtering it again row by row
// would tell each run of rows that came or went on its own.
void ServerFilter::refilter()
{
    behind_ = false;
    invalidate();
}

bool ServerFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const ServerRow* server = servers_->row(sourceRow);
    if (!server)
        return false;
    if (!servers_->isListed(sourceRow) && !(server->own && showOwn_))
        return false;
    return passesNumbers(*server)
           && passesTraits(traits_, server->answered(), servers_->traits(sourceRow))
           && (text_.isEmpty() || servers_->searchText(sourceRow).contains(text_));
}

bool ServerFilter::passesNumbers(const ServerRow& server) const
{
    if (hideEmpty_ && (!server.answered() || server.players == 0))
        return false;
    if (hideFull_ && server.answered() && server.maxPlayers.value_or(0) > 0
        && server.players >= *server.maxPlayers)
        return false;
    if (maxPingMs_ > 0 && (!server.answered() || server.pingMs > maxPingMs_))
        return false;
    return true;
}

// Qt sorts downwards by asking lessThan(right, left).
bool ServerFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int above = order_->position(left.row());
    const int below = order_->position(right.row());
    return descending_ ? below < above : above < below;
}
