// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerFilter.h"

#include "browser/ServerListModel.h"

#include <algorithm>

// Sorts and filters the server list for the view, as a flat proxy over ServerListModel. order_
// keeps the source rows sorted, and shown_ keeps those that pass accepts(); a place in shown_ is
// the row the view sees. Changes in the source are first collected in unplaced_, and changesDone
// leads through settle() to catchUp(), at once or later. New filters go through refilter() and new
// sorts through sort(). All these paths end in show(), which chooses the signals that keep the
// view's selection right.
ServerFilter::ServerFilter(QObject* parent) : QAbstractProxyModel(parent) {}

void ServerFilter::setSourceModel(QAbstractItemModel* model)
{
    beginResetModel();
    // Otherwise the former model would go on adding its row numbers to unplaced_.
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    connections_.clear();
    // The cast gives null for no model and for one of another type; the assertion allows only the
    // first.
    servers_ = qobject_cast<const ServerListModel*>(model);
    Q_ASSERT(servers_ || !model);
    // The order is built on the old model, so it goes before the new one is set.
    order_.reset();
    unplaced_.clear();
    QAbstractProxyModel::setSourceModel(model);
    if (servers_) {
        order_.emplace(*servers_);
        // A sort asked for before there was a model was only stored by sort(); it takes effect
        // here.
        order_->sortBy(sortColumn_, sortOrder_);
        // Removed or moved rows have no handler here, so the source must announce such changes as
        // a reset.
        connections_ = {
            connect(servers_, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex&, int first, int last) { unplace(first, last); }),
            connect(
                servers_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                    // Ages change with time alone and are kept out of unplaced_, so they cause no
                    // sorting or filtering.
                    if (ServerListModel::isAgeChange(first, last, roles))
                        showAgesAnew(roles);
                    else
                        unplace(first.row(), last.row());
                }),
            connect(servers_, &QAbstractItemModel::modelAboutToBeReset, this,
                    [this] { beginResetModel(); }),
            connect(servers_, &QAbstractItemModel::modelReset, this, &ServerFilter::reset),
            connect(servers_, &ServerListModel::changesDone, this, &ServerFilter::settle),
        };
    }
    // Filled before endResetModel(), which makes the view ask for rows again.
    shown_.assign(passingRows(), servers_ ? std::size_t(servers_->rowCount()) : 0);
    endResetModel();
}

// The list was made again: every row is placed and filtered anew.
void ServerFilter::reset()
{
    // Row numbers collected before the reset mean nothing in the new list. The reset itself was
    // begun when the source sent modelAboutToBeReset, so this method only ends it.
    unplaced_.clear();
    // Must come before passingRows(), which walks the order.
    order_->rebuild();
    shown_.assign(passingRows(), std::size_t(servers_->rowCount()));
    endResetModel();
}

// The rows waiting to follow take their places in the order shown first.
void ServerFilter::sort(int column, Qt::SortOrder order)
{
    sortColumn_ = column;
    sortOrder_ = order;
    if (!order_)
        return;
    catchUp();
    order_->sortBy(column, order);
    // A sort changes no row's right to be shown, so accepts() is not called: with 0 and 2 shown
    // and a new order of 2, 1, 0, the result is 2, 0.
    std::vector<int> rows;
    rows.reserve(std::size_t(shown_.size()));
    for (const int row : order_->rows())
        if (shown_.placeOf(row) >= 0)
            rows.push_back(row);
    show(std::move(rows));
}

void ServerFilter::setText(const QString& text)
{
    const QString folded = text.trimmed().toCaseFolded();
    // A blank typed at the end or a change of case leaves the folded text as it was and costs no
    // filtering.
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
    // Zero or less means no limit, as narrows() and passesNumbers() test for more than 0.
    maxPingMs_ = ms;
    refilter();
}

void ServerFilter::setFriendsOnly(bool only)
{
    friendsOnly_ = only;
    refilter();
}

void ServerFilter::setShowOwn(bool show)
{
    showOwn_ = show;
    refilter();
}

bool ServerFilter::narrows() const
{
    // showOwn_ is left out because it adds rows and hides none. A new hiding filter needs its term
    // here too, since the status line chooses its wording by this.
    return !text_.isEmpty() || hideEmpty_ || hideFull_ || maxPingMs_ > 0 || !traits_.mod.isEmpty()
           || !traits_.mode.isEmpty() || traits_.noPassword || friendsOnly_;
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

// The ages move no row: the column shown changes, as one range.
void ServerFilter::showAgesAnew(const QList<int>& roles)
{
    // Without rows there is no valid index to name in the signal.
    if (shown_.size() > 0)
        emit dataChanged(index(0, ServerListModel::Ping),
                         index(shown_.size() - 1, ServerListModel::Ping), roles);
}

void ServerFilter::unplace(int first, int last)
{
    // Only the numbers are noted, and repeats are allowed. Numbers already held are not shifted,
    // so new source rows must come at the end of the list.
    for (int row = first; row <= last; ++row)
        unplaced_.push_back(row);
}

void ServerFilter::settle()
{
    if (unplaced_.empty())
        return;
    // A short list follows at once. A long one waits, so that several bursts of answers share one
    // pass; until then the view keeps its old order.
    if (servers_->rowCount() <= kAtOnceRows)
        catchUp();
    else
        catchUpLater_.request();
}

// The rows changed since the rows shown last followed take their places in
// the order, and those that pass the filters their places among the rows
// shown.
void ServerFilter::catchUp()
{
    // A sort or a new filter may have placed the rows before a delayed call gets here.
    if (unplaced_.empty())
        return;
    const std::vector<int> rows = placeUnplaced();
    std::vector<int> passing;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(passing),
                 [this](int row) { return accepts(row); });
    // Gets the changed rows and those of them to show: if 3 and 7 changed and only 7 passes, 3
    // leaves and 7 takes its new place. emitChanged() comes after, as it looks up places in the
    // new shown_.
    show(shown_.merged(rows, std::move(passing), *order_));
    emitChanged(rows);
}

// The rows new or changed since the last time, each once, in the order.
std::vector<int> ServerFilter::placeUnplaced()
{
    std::vector<int> rows = std::exchange(unplaced_, {});
    // unique() drops only neighbours that are equal, so the numbers are sorted first: 5, 2, 5
    // becomes 2, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!rows.empty())
        order_->reorder(rows);
    return rows;
}

void ServerFilter::refilter()
{
    // Without a model the setter's value is just stored; setSourceModel() filters by it later.
    if (!order_)
        return;
    // Waiting rows are placed first, since passingRows() takes its sequence from the order. They
    // are kept for emitChanged(), because show() reports moves but not new contents.
    const std::vector<int> changed = placeUnplaced();
    show(passingRows());
    emitChanged(changed);
}

// Each row is tried in the model's order, where its entry lies in memory,
// then taken in the order shown: tried in the order shown, 65,536 rows
// cost a keystroke a cache miss or more each.
std::vector<int> ServerFilter::passingRows() const
{
    std::vector<int> rows;
    if (!order_)
        return rows;
    std::vector<bool> passes(std::size_t(servers_->rowCount()));
    for (int row = 0; row < servers_->rowCount(); ++row)
        passes[std::size_t(row)] = accepts(row);
    std::copy_if(order_->rows().begin(), order_->rows().end(), std::back_inserter(rows),
                 [&passes](int row) { return passes[std::size_t(row)]; });
    return rows;
}

// Rows that only come after the others are an insertion at the end;
// anything else is one layout change.
void ServerFilter::show(std::vector<int> rows)
{
    const std::vector<int>& now = shown_.rows();
    // The same rows in the same order send no signal from here, so the view need not lay itself
    // out again.
    if (rows == now)
        return;
    // From 4, 1 to 4, 1, 7 is an insertion at row 2; 4, 7, 1 is not, and goes to layOut(). The
    // size test also keeps equal() from reading past the end of rows.
    if (rows.size() > now.size() && std::equal(now.begin(), now.end(), rows.begin())) {
        beginInsertRows({}, int(now.size()), int(rows.size()) - 1);
        shown_.assign(std::move(rows), std::size_t(servers_->rowCount()));
        endInsertRows();
        return;
    }
    layOut(std::move(rows));
}

// Each persistent index goes with its row, or becomes invalid when its row
// is no longer shown. The same rows in another order are reported as a sort.
void ServerFilter::layOut(std::vector<int> rows)
{
    // Equal length and every row already shown are enough, as no row occurs twice.
    const bool sameRows = int(rows.size()) == shown_.size()
                          && std::all_of(rows.begin(), rows.end(),
                                         [this](int row) { return shown_.placeOf(row) >= 0; });
    const auto hint =
        sameRows ? QAbstractItemModel::VerticalSortHint : QAbstractItemModel::NoLayoutChangeHint;
    emit layoutAboutToBeChanged({}, hint);
    // Read after the signal, since views and selections may make persistent indexes while handling
    // it. Their source rows must be fetched before shown_ is replaced: an index at place 0 for row
    // 9 moves to place 2 if row 9 does.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sourceRows;
    sourceRows.reserve(std::size_t(before.size()));
    for (const QModelIndex& index : before)
        sourceRows.push_back(shown_.listRow(index.row()));
    shown_.assign(std::move(rows), std::size_t(servers_->rowCount()));
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int place = shown_.placeOf(sourceRows[std::size_t(i)]);
        after << (place >= 0 ? index(place, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

// One dataChanged from the first to the last of the changed rows shown.
void ServerFilter::emitChanged(const std::vector<int>& sourceRows)
{
    // These starting values mean nothing found: last stays -1 if none of the changed rows is
    // shown. Changes at places 2 and 40 give one range from 2 to 40, unchanged rows included.
    int first = shown_.size();
    int last = -1;
    for (const int row : sourceRows)
        if (const int place = shown_.placeOf(row); place >= 0) {
            first = std::min(first, place);
            last = std::max(last, place);
        }
    if (last >= 0)
        emit dataChanged(index(first, 0), index(last, ServerListModel::ColumnCount - 1));
}

bool ServerFilter::accepts(int sourceRow) const
{
    const ServerRow* server = servers_->row(sourceRow);
    if (!server)
        return false;
    // A server not listed needs both to be the user's own and to have own servers switched on; a
    // listed one passes here either way.
    if (!servers_->isListed(sourceRow) && !(server->own && showOwn_))
        return false;
    if (friendsOnly_ && !servers_->hasFriends(sourceRow))
        return false;
    // The text search comes last, so it is spared for rows the other tests already turn away.
    return passesNumbers(*server)
           && passesTraits(traits_, server->answered(), servers_->traits(sourceRow))
           && (text_.isEmpty() || servers_->searchText(sourceRow).contains(text_));
}

bool ServerFilter::passesNumbers(const ServerRow& server) const
{
    // A server that has not answered counts as empty here, but not as full below, where its
    // numbers are unknown.
    if (hideEmpty_ && (!server.answered() || server.players == 0))
        return false;
    // A missing or zero maximum never counts as full, and the first test also guards the
    // dereference. 16 of 16 is hidden, 15 of 16 stays.
    if (hideFull_ && server.answered() && server.maxPlayers.value_or(0) > 0
        && server.players >= *server.maxPlayers)
        return false;
    // The limit itself passes: at 100, a ping of 100 stays and 101 goes.
    if (maxPingMs_ > 0 && (!server.answered() || server.pingMs > maxPingMs_))
        return false;
    return true;
}

QModelIndex ServerFilter::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= shown_.size() || column < 0
        || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ServerFilter::parent(const QModelIndex&) const { return {}; }

int ServerFilter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_.size();
}

int ServerFilter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !servers_ ? 0 : ServerListModel::ColumnCount;
}

bool ServerFilter::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && shown_.size() > 0;
}

// The column headers whether or not any row is shown.
QVariant ServerFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class looks for the source column through an index in row 0, which does not exist
    // while no row is shown.
    if (orientation == Qt::Horizontal && servers_)
        return servers_->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}

QModelIndex ServerFilter::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!servers_ || !proxyIndex.isValid())
        return {};
    return servers_->index(shown_.listRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex ServerFilter::mapFromSource(const QModelIndex& sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    // A row filtered out has a negative place and gives an invalid index, which callers must
    // expect.
    const int place = shown_.placeOf(sourceIndex.row());
    return place >= 0 ? index(place, sourceIndex.column()) : QModelIndex();
}
