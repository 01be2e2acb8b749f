// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/ServerListModel.h"
#include "serverlist/ServerTraits.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <vector>

// The browser's order and filters made the plain way, to hold the proxy's
// rows against.

inline QString address(int port) { return QStringLiteral("127.0.0.1:%1").arg(27000 + port); }

inline QStringList addresses(const QList<int>& ports)
{
    QStringList list;
    for (const int port : ports)
        list << address(port);
    return list;
}

// The rows shown, by address.
inline QStringList shownAddresses(const QAbstractItemModel& proxy)
{
    QStringList shown;
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, ServerListModel::Address).data().toString();
    return shown;
}

// Locked for players above locked for spectators alone above open.
inline int lockRank(const ServerRow& server)
{
    const Passwords passwords = passwordsOf(server.settings);
    return passwords.players ? 2 + passwords.spectators : passwords.spectators;
}

// The order the browser has always shown, made the way it once was: Qt's
// stable sort of the rows in the order they came, by the comparison of two
// servers that the proxy used to make (a descending sort asks it the other
// way round), text as shown and case-folded.
inline QStringList referenceOrder(const ServerListModel& model, int column, Qt::SortOrder order)
{
    const bool descending = order == Qt::DescendingOrder;
    const auto lessThan = [&](int left, int right) {
        const ServerRow& a = *model.row(left);
        const ServerRow& b = *model.row(right);
        if (a.answered() != b.answered())
            return descending ? !a.answered() : a.answered();
        if (!a.answered())
            return false;
        if (column == ServerListModel::Players && a.players == b.players)
            return descending ? a.pingMs > b.pingMs : a.pingMs < b.pingMs;
        if (column == ServerListModel::Players)
            return a.players < b.players;
        if (column == ServerListModel::Ping)
            return a.pingMs < b.pingMs;
        if (column == ServerListModel::Spectators)
            return a.spectators < b.spectators;
        if (column == ServerListModel::Lock)
            return lockRank(a) < lockRank(b);
        return model.index(left, column).data().toString().toCaseFolded()
               < model.index(right, column).data().toString().toCaseFolded();
    };
    std::vector<int> rows(std::size_t(model.rowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int left, int right) {
        return descending ? lessThan(right, left) : lessThan(left, right);
    });
    QStringList sorted;
    for (const int row : rows)
        sorted << model.row(row)->address;
    return sorted;
}
