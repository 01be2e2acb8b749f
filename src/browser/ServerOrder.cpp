// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerOrder.h"

#include "browser/ServerListModel.h"

#include <algorithm>

namespace {

// A text's first code units, the first the most significant, and zero
// after the end: compared as numbers, two prefixes differ in the order of
// their texts.
ServerOrder::Prefix prefixOf(QStringView text)
{
    // "ab" packs to 0x0061006200000000 and "abc" to 0x0061006200630000, so a text sorts before its
    // own continuations.
    const auto word = [text](qsizetype first) {
        quint64 units = 0;
        for (qsizetype at = first; at < first + 4; ++at)
            units = units << 16 | (at < text.size() ? text[at].unicode() : 0u);
        return units;
    };
    return {word(0), word(4)};
}

// Locked for players above locked for spectators alone above open.
int lockRank(const Passwords& passwords)
{
    // Locked for both gives 3, for players alone 2, for spectators alone 1, open 0.
    return (passwords.players ? 2 : 0) + (passwords.spectators ? 1 : 0);
}

}  // namespace

void ServerOrder::sortBy(int column, Qt::SortOrder order)
{
    column_ = column;
    descending_ = order == Qt::DescendingOrder;
    rebuild();
}

// position_ is derived from rows_, so place() must follow every new order.
void ServerOrder::rebuild()
{
    rows_ = sorted();
    place();
}

void ServerOrder::reorder(const std::vector<int>& rows)
{
    // Merging is for at most a quarter of the rows: of 400, 100 changed rows are merged and 101
    // lead to a full sort.
    if (column_ >= 0 && rows.size() * 4 <= std::size_t(servers_.rowCount()))
        mergeIn(rows);
    else
        rebuild();
}

std::vector<int> ServerOrder::sorted() const
{
    const int count = servers_.rowCount();
    std::vector<Keyed> keyed(static_cast<std::size_t>(count));
    // Each key is made once here, so the sort's comparisons do not go back to the model.
    for (int row = 0; row < count; ++row)
        keyed[std::size_t(row)] = {keyOf(row), row};
    // Without a column the rows are already in ascending row number, which is the order wanted.
    if (column_ >= 0)
        std::sort(keyed.begin(), keyed.end(),
                  [this](const Keyed& a, const Keyed& b) { return before(a, b); });
    std::vector<int> order(keyed.size());
    std::transform(keyed.begin(), keyed.end(), order.begin(),
                   [](const Keyed& entry) { return entry.row; });
    return order;
}

// The rows that did not change keep their order; the changed ones are
// taken out and merged in again where they now belong, from the last one
// back. Only the places from the first row taken out or merged in change.
void ServerOrder::mergeIn(std::vector<int> rows)
{
    // A row given twice would be merged in twice and fill more slots than there are.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows from here up are new and have no place to be taken out of; all of them must be in the
    // batch, or slots would stay unfilled below.
    const std::size_t placed = rows_.size();
    const std::size_t count = std::size_t(servers_.rowCount());
    std::size_t first = placed;
    std::vector<Keyed> moving;
    for (const int row : rows) {
        const std::size_t at = std::size_t(row);
        if (at < placed) {
            first = std::min(first, std::size_t(position_[at]));
            position_[at] = -1;  // taken out below
        }
        moving.push_back({keyOf(row), row});
    }
    // The places above the first row taken out are not looked at; the kept rows close up without
    // changing their order.
    const auto kept = std::remove_if(rows_.begin() + qsizetype(first), rows_.end(),
                                     [this](int row) { return position_[std::size_t(row)] < 0; });
    // rows_[0, from) are the kept rows not yet passed and `to` is the end of the free slots; to -
    // from equals the rows still to merge, so 3 kept and 2 moving start at 3 and 5.
    std::size_t from = std::size_t(kept - rows_.begin());
    rows_.resize(count);
    std::sort(moving.begin(), moving.end(),
              [this](const Keyed& a, const Keyed& b) { return before(a, b); });
    std::size_t to = count;
    for (auto entry = moving.crbegin(); entry != moving.crend(); ++entry) {
        const auto at = std::lower_bound(
            rows_.begin(), rows_.begin() + qsizetype(from), *entry,
            [this](int row, const Keyed& e) { return before(keyOf(row), row, e.key, e.row); });
        const auto end = rows_.begin() + qsizetype(from);
        // The kept rows below the entry shift down to the end of the free slots, copied from the
        // back since the two ranges can overlap.
        std::move_backward(at, end, rows_.begin() + qsizetype(to));
        to -= std::size_t(end - at);
        from = std::size_t(at - rows_.begin());
        rows_[--to] = entry->row;
    }
    position_.resize(count);
    // A row moved from place 7 to 3 changes places from 3 on, one moved from 2 to 6 from 2 on.
    for (std::size_t at = std::min(first, to); at < count; ++at)
        position_[std::size_t(rows_[at])] = int(at);
}

ServerOrder::Key ServerOrder::keyOf(int row) const
{
    const ServerRow& server = *servers_.row(row);
    Key key;
    key.answered = server.answered();
    if (!key.answered)
        return key;
    key.friends = servers_.hasFriends(row);
    switch (column_) {
    // Only this column fills the ping, so in the others that tie-break compares 0 with 0.
    case ServerListModel::Players:
        key.number = server.players;
        key.ping = server.pingMs;
        break;
    case ServerListModel::Ping: key.number = server.pingMs; break;
    case ServerListModel::Spectators: key.number = server.spectators; break;
    case ServerListModel::Lock: key.number = lockRank(servers_.traits(row).passwords); break;
    case ServerListModel::Friends: key.number = int(servers_.friendsOn(row).size()); break;
    // The text is a view of what the model keeps, so a key must not outlive a change of the rows.
    default: key.text = servers_.foldedColumn(row, column_); key.prefix = prefixOf(key.text);
    }
    return key;
}

// Row numbers differ, so no two rows compare equal: an unstable sort gives one result and a binary
// search finds one place.
bool ServerOrder::before(const Key& a, int rowA, const Key& b, int rowB) const
{
    if (column_ < 0)
        return rowA < rowB;
    // Decided before the direction is looked at, so descending order does not lift the silent
    // servers to the top.
    if (a.answered != b.answered)
        return a.answered;
    if (a.answered) {
        // A text column leaves the numbers at 0 and a number column leaves the prefix and text
        // empty, so just one of these steps decides.
        if (a.number != b.number)
            return descending_ ? a.number > b.number : a.number < b.number;
        if (a.prefix != b.prefix)
            return descending_ ? a.prefix > b.prefix : a.prefix < b.prefix;
        if (const int text = a.text.compare(b.text); text != 0)
            return descending_ ? text > 0 : text < 0;
        if (a.friends != b.friends)
            return a.friends;
        if (a.ping != b.ping)
            return a.ping < b.ping;
    }
    return rowA < rowB;
}

void ServerOrder::place()
{
    position_.resize(rows_.size());
    for (std::size_t at = 0; at < rows_.size(); ++at)
        position_[std::size_t(rows_[at])] = int(at);
}
