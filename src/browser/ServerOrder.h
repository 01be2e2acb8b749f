// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringView>

#include <vector>

class ServerListModel;

// The order the browser shows its servers in, by one column and direction,
// over every row of the list, shown or filtered out: the servers that
// answered first, by the column (players, ping, spectators, the lock and
// the friends as numbers, text as case-folded text; of equal rows those
// with friends first, then equal players with the lower ping first, in
// either direction), then those without a status reply; equal rows, and
// the servers without a reply among themselves, in the order they became
// known. Without a column the rows keep that order.
//
// Each row's place is kept as rows change: a batch costs a pass over the
// places and a few comparisons a changed row, so that the proxy places a
// row by comparing two numbers rather than two servers.
class ServerOrder {
public:
    // A text's first eight code units, to compare most texts at once.
    struct Prefix {
        quint64 high = 0;
        quint64 low = 0;
        auto operator<=>(const Prefix&) const = default;
    };

    explicit ServerOrder(const ServerListModel& servers) : servers_(servers) {}

    // Every row again, by this column (-1: none) and direction.
    void sortBy(int column, Qt::SortOrder order);
    // Every row again, as the text of all of them changed.
    void rebuild();
    // These rows changed or are new (every new row among them): each takes
    // its place again; the other rows keep their order.
    void reorder(const std::vector<int>& rows);
    // Every row placed, from the top.
    const std::vector<int>& rows() const { return rows_; }
    // The row's place from the top; a row not placed yet comes last.
    int position(int row) const
    {
        if (row >= 0 && std::size_t(row) < position_.size())
            return position_[std::size_t(row)];
        return int(position_.size()) + row;
    }

private:
    struct Key {
        bool answered = false;
        int number = 0;  // players, ping, spectators, lock or friends
        bool friends = false;
        int ping = 0;  // equal players: the lower ping first
        Prefix prefix;
        QStringView text;
    };
    struct Keyed {
        Key key;
        int row = 0;
    };

    std::vector<int> sorted() const;
    void mergeIn(std::vector<int> rows);
    Key keyOf(int row) const;
    bool before(const Key& a, int rowA, const Key& b, int rowB) const;
    bool before(const Keyed& a, const Keyed& b) const { return before(a.key, a.row, b.key, b.row); }
    void place();

    const ServerListModel& servers_;
    int column_ = -1;
    bool descending_ = false;
    std::vector<int> rows_;      // the rows from the top
    std::vector<int> position_;  // each row's index in rows_
};
