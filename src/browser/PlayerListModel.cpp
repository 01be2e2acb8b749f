// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerListModel.h"

#include "browser/FriendMark.h"
#include "browser/PlayerColours.h"

#include <QFont>
#include <QPalette>

namespace {

// A number the server did not send shows as nothing.
QVariant shown(std::optional<int> number) { return number ? QVariant(*number) : QVariant(); }

}  // namespace

PlayerListModel::PlayerListModel(Reader reader, QObject* parent)
    : QAbstractTableModel(parent), read_(std::move(reader))
{
}

int PlayerListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : int(players_.size());
}

int PlayerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PlayerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name: return tr("Name");
    case Team: return tr("Team");
    case Frags: return tr("Frags");
    case Time: return tr("Time");
    case Ping: return tr("Ping");
    case Top: return tr("Top");
    case Bottom: return tr("Bottom");
    }
    return {};
}

QVariant PlayerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlayerInfo& player = players_[std::size_t(index.row())];
    // The colour columns are answered completely here, so the alignment and the spectator's grey
    // below do not reach them.
    if (index.column() == Top || index.column() == Bottom)
        return colourData(index.column() == Top ? player.topColour() : player.bottomColour(), role);
    // friendData gives an invalid value for roles it does not mark, such as the displayed text,
    // and those go on to the plain answers. A friend who is a spectator is therefore starred and
    // bold, and still greyed.
    if (index.column() == Name && isFriend(index.row()))
        if (const QVariant mark = friendData(player, role); mark.isValid())
            return mark;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return display(player, index.column());
    if (role == Qt::TextAlignmentRole && index.column() != Name && index.column() != Team)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && player.spectator)
        return QPalette().color(QPalette::Disabled, QPalette::Text);
    return {};
}

QVariant PlayerListModel::display(const PlayerInfo& player, int column) const
{
    switch (column) {
    // Names are kept as the server's bytes and read anew each time they are shown, which is why
    // reread has only to announce a change.
    case Name: return read_(player.name);
    case Team: return read_(player.team);
    case Frags: return player.spectator ? tr("(spectator)") : shown(player.frags());
    case Time: return shown(player.timeMinutes());
    case Ping: return shown(player.pingMs());
    }
    return {};
}

QVariant PlayerListModel::colourData(std::optional<int> colour, int role) const
{
    // No swatch means either no colour sent or one outside the palette. Colour 4 shows as a swatch
    // without text and has the tooltip "4 (#470000)"; colour 20 shows as the text "20"; a missing
    // one shows nothing.
    const std::optional<QColor> swatch = colour ? playerColour(*colour) : std::nullopt;
    switch (role) {
    case Qt::DisplayRole: return swatch ? QVariant() : shown(colour);
    case Qt::DecorationRole: return swatch ? QVariant(*swatch) : QVariant();
    // A screen reader hears the colour's number and its shade.
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return swatch ? QStringLiteral("%1 (%2)").arg(*colour).arg(swatch->name())
                      : shown(colour).toString();
    }
    return {};
}

QVariant PlayerListModel::friendData(const PlayerInfo& player, int role) const
{
    switch (role) {
    case Qt::DecorationRole:
        // Made once and then shared by all friends' rows. data() is const, so star_ is mutable.
        if (!star_)
            star_ = friendIcon();
        return *star_;
    case Qt::FontRole: {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::AccessibleTextRole: return friendReading(read_(player.name));
    case Qt::ToolTipRole: return friendToolTip();
    }
    return {};
}

void PlayerListModel::setPlayers(const std::vector<PlayerInfo>& players,
                                 const std::vector<int>& friends)
{
    // Views must hear of the reset before the rows change, and both lists change inside it, so
    // that no view sees new players with old marks.
    beginResetModel();
    players_ = players;
    // One flag for each player, all cleared first. Places outside the list are ignored and a
    // repeated place does no harm.
    friends_.assign(players_.size(), false);
    for (const int at : friends)
        if (at >= 0 && std::size_t(at) < friends_.size())
            friends_[std::size_t(at)] = true;
    endResetModel();
}

// The pointer leads into players_, so it holds only until the next setPlayers. A row outside the
// list gives null.
const PlayerInfo* PlayerListModel::player(int row) const
{
    return row >= 0 && row < rowCount() ? &players_[std::size_t(row)] : nullptr;
}

bool PlayerListModel::isFriend(int row) const
{
    return row >= 0 && std::size_t(row) < friends_.size() && friends_[std::size_t(row)];
}

void PlayerListModel::reread()
{
    // Only the name and team columns pass through read_. No roles are named, which means all of
    // them, so the words for a friend's name are fetched again too. An empty table has no cells to
    // make a range from.
    if (rowCount() > 0)
        emit dataChanged(index(0, Name), index(rowCount() - 1, Team));
}
