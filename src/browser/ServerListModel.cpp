// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerListModel.h"

#include "query/ReplyCounters.h"

#include <QColor>
#include <QFont>
#include <QPalette>

namespace {

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QString stateText(ServerRow::State state)
{
    switch (state) {
    case ServerRow::State::Waiting: return QObject::tr("waiting");
    case ServerRow::State::NoAnswer: return QObject::tr("no answer");
    case ServerRow::State::NotStatus: return QObject::tr("no status reply");
    case ServerRow::State::Answered: break;
    }
    return {};
}

// As the main window's totals show it.
QString maximumText(const ServerRow& server)
{
    if (!server.maxPlayers)
        return QString::fromLatin1(kUnknownMaximum.data(), qsizetype(kUnknownMaximum.size()));
    return QString::number(*server.maxPlayers);
}

}  // namespace

int ServerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

int ServerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ServerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return tr("Server");
    case Address: return tr("Address");
    case Map: return tr("Map");
    case Players: return tr("Players");
    case Ping: return tr("Ping (ms)");
    }
    return {};
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = entries_[std::size_t(index.row())];
    const ServerRow& server = entry.server;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return display(server, index.column());
    case SortRole: return sortValue(server, index.column());
    case StateRole: return int(server.state);
    case ListedRole: return entry.listed;
    case PlayerNamesRole: {
        QStringList names;
        for (const PlayerInfo& player : server.playerList)
            names << readText(player.name);
        return names.join(u'\n');
    }
    case Qt::ForegroundRole:
        if (!server.answered())
            return QPalette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (server.own) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: return server.own ? tr("In your address list") : QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == Players || index.column() == Ping)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

QVariant ServerListModel::display(const ServerRow& server, int column) const
{
    if (column == Address)
        return server.address;
    if (!server.answered())
        return column == Name ? stateText(server.state) : QString();
    switch (column) {
    case Name: return readText(server.name);
    case Map: return readText(server.map);
    case Players: return QString::number(server.players) + u'/' + maximumText(server);
    case Ping: return server.pingMs;
    }
    return {};
}

QVariant ServerListModel::sortValue(const ServerRow& server, int column) const
{
    switch (column) {
    case Players: return server.players;
    case Ping: return server.pingMs;
    default: return display(server, column).toString().toCaseFolded();
    }
}

QString ServerListModel::readText(const QByteArray& bytes) const
{
    return readServerText(view(bytes), reading_);
}

void ServerListModel::clear()
{
    beginResetModel();
    // The user's own servers stay: they do not come from the masters.
    std::vector<Entry> kept;
    for (Entry& entry : entries_)
        if (entry.server.own) {
            Entry fresh;
            fresh.server.address = entry.server.address;
            fresh.server.own = true;
            kept.push_back(std::move(fresh));
        }
    entries_ = std::move(kept);
    rowByAddress_.clear();
    for (int i = 0; i < int(entries_.size()); ++i)
        rowByAddress_.insert(entries_[std::size_t(i)].server.address, i);
    endResetModel();
}

int ServerListModel::ensureRow(const QString& address)
{
    const auto found = rowByAddress_.constFind(address);
    if (found != rowByAddress_.constEnd())
        return *found;
    const int index = rowCount();
    beginInsertRows({}, index, index);
    Entry entry;
    entry.server.address = address;
    entry.server.own = own_.contains(address);
    entries_.push_back(std::move(entry));
    rowByAddress_.insert(address, index);
    endInsertRows();
    return index;
}

void ServerListModel::list(const QString& address)
{
    const int index = ensureRow(address);
    Entry& entry = entries_[std::size_t(index)];
    if (entry.listed)
        return;
    entry.listed = true;
    changedRow(index);
}

void ServerListModel::update(const ServerRow& row)
{
    const int index = ensureRow(row.address);
    Entry& entry = entries_[std::size_t(index)];
    const bool own = entry.server.own;
    entry.server = row;
    entry.server.own = own;
    entry.listed = true;
    changedRow(index);
}

void ServerListModel::setOwnAddresses(const QStringList& addresses)
{
    own_ = QSet<QString>(addresses.begin(), addresses.end());
    for (int i = 0; i < rowCount(); ++i) {
        ServerRow& server = entries_[std::size_t(i)].server;
        const bool own = own_.contains(server.address);
        if (server.own != own) {
            server.own = own;
            changedRow(i);
        }
    }
    for (const QString& address : addresses)
        ensureRow(address);
}

const ServerRow* ServerListModel::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return &entries_[std::size_t(index)].server;
}

int ServerListModel::rowOf(const QString& address) const
{
    return rowByAddress_.value(address, -1);
}

void ServerListModel::setTextReading(TextReading reading)
{
    if (reading == reading_)
        return;
    reading_ = reading;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int ServerListModel::answeredCount() const
{
    int count = 0;
    for (const Entry& entry : entries_)
        count += entry.server.answered() ? 1 : 0;
    return count;
}

int ServerListModel::playerCount() const
{
    int count = 0;
    for (const Entry& entry : entries_)
        count += entry.server.answered() ? entry.server.players : 0;
    return count;
}

void ServerListModel::changedRow(int index)
{
    emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}
