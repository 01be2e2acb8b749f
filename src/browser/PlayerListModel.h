// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerSource.h"

#include <QAbstractTableModel>

#include <QIcon>

#include <functional>
#include <optional>
#include <vector>

// The players of one server: name, team, frags, time, ping and the two
// colours as swatches (a colour outside the palette shows as its number).
// A spectator reads "(spectator)" in place of its frags, greyed. A friend's
// name is marked with a star, in bold, and read out as a friend's.
class PlayerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Team, Frags, Time, Ping, Top, Bottom, ColumnCount };
    using Reader = std::function<QString(const QByteArray&)>;

    explicit PlayerListModel(Reader reader, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // friends: the players who are friends, by their place in the list.
    void setPlayers(const std::vector<PlayerInfo>& players, const std::vector<int>& friends = {});
    const PlayerInfo* player(int row) const;
    bool isFriend(int row) const;
    // The reading changed: every name is shown again.
    void reread();

private:
    QVariant display(const PlayerInfo& player, int column) const;
    QVariant colourData(std::optional<int> colour, int role) const;
    QVariant friendData(const PlayerInfo& player, int role) const;

    Reader read_;
    std::vector<PlayerInfo> players_;
    std::vector<bool> friends_;          // by row
    mutable std::optional<QIcon> star_;  // drawn when first shown
};
