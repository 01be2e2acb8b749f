// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerFilter.h"

#include "browser/ServerListModel.h"

namespace {

const ServerRow* rowAt(const QAbstractItemModel* model, int sourceRow)
{
    return static_cast<const ServerListModel*>(model)->row(sourceRow);
}

}  // namespace

ServerFilter::ServerFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(ServerListModel::SortRole);
    setDynamicSortFilter(true);
}

void ServerFilter::setText(const QString& text)
{
    text_ = text.trimmed();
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

void ServerFilter::refilter() { invalidateFilter(); }

bool ServerFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const ServerRow* server = rowAt(sourceModel(), sourceRow);
    if (!server)
        return false;
    const bool listed =
        sourceModel()->index(sourceRow, 0).data(ServerListModel::ListedRole).toBool();
    if (!listed && !(server->own && showOwn_))
        return false;
    return passesNumbers(sourceRow) && matchesText(sourceRow);
}

bool ServerFilter::passesNumbers(int sourceRow) const
{
    const ServerRow& server = *rowAt(sourceModel(), sourceRow);
    if (hideEmpty_ && (!server.answered() || server.players == 0))
        return false;
    if (hideFull_ && server.answered() && server.maxPlayers.value_or(0) > 0
        && server.players >= *server.maxPlayers)
        return false;
    if (maxPingMs_ > 0 && (!server.answered() || server.pingMs > maxPingMs_))
        return false;
    return true;
}

bool ServerFilter::matchesText(int sourceRow) const
{
    if (text_.isEmpty())
        return true;
    const QAbstractItemModel* model = sourceModel();
    for (int column : {ServerListModel::Name, ServerListModel::Address, ServerListModel::Map})
        if (model->index(sourceRow, column).data().toString().contains(text_, Qt::CaseInsensitive))
            return true;
    return model->index(sourceRow, 0)
        .data(ServerListModel::PlayerNamesRole)
        .toString()
        .contains(text_, Qt::CaseInsensitive);
}

bool ServerFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const ServerRow& a = *rowAt(sourceModel(), left.row());
    const ServerRow& b = *rowAt(sourceModel(), right.row());
    const bool descending = sortOrder() == Qt::DescendingOrder;
    // Qt reverses the comparison for a descending sort; servers without a
    // reply must still end up at the bottom.
    if (a.answered() != b.answered())
        return descending ? !a.answered() : a.answered();
    if (!a.answered())
        return false;  // among themselves they keep the order they came in
    if (left.column() == ServerListModel::Players && a.players == b.players)
        return descending ? a.pingMs > b.pingMs : a.pingMs < b.pingMs;
    const QVariant l = left.data(sortRole());
    const QVariant r = right.data(sortRole());
    if (left.column() == ServerListModel::Players || left.column() == ServerListModel::Ping)
        return l.toInt() < r.toInt();
    return l.toString() < r.toString();
}
