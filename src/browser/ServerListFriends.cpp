// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The friends on each server of the list: matched once a result, never
// while the table paints or sorts.
#include "browser/ServerListModel.h"

void ServerListModel::setFriends(const FriendMatcher& friends)
{
    friends_ = friends;
    for (Entry& entry : entries_)
        entry.friends = friendsAmong(entry.server);
    emitAllChanged();
    emit changesDone();
}

const std::vector<int>& ServerListModel::friendsOn(int index) const
{
    static const std::vector<int> none;
    if (index < 0 || index >= rowCount())
        return none;
    return entries_[std::size_t(index)].friends;
}

std::vector<int> ServerListModel::friendsAmong(const ServerRow& server) const
{
    std::vector<int> friends;
    if (friends_.isEmpty())
        return friends;
    const std::vector<PlayerInfo>& players = server.playerList;
    for (std::size_t at = 0; at < players.size(); ++at)
        if (friends_.matches(players[at].name))
            friends.push_back(int(at));
    return friends;
}

// Read as the rest of the row is, in the window's reading.
QString ServerListModel::friendNames(const Entry& entry) const
{
    QStringList names;
    for (const int at : entry.friends)
        names << readText(entry.server.playerList[std::size_t(at)].name);
    return names.join(tr(", "));
}
