// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ServerListModel.h"

#include "browser/LockIcon.h"
#include "serverlist/AgoText.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <utility>

namespace {

// Keeps the server list as a table: one entry a server, its cells worked out on demand from raw
// bytes, its case-folded text kept ready for the filters. The methods that take in addresses or
// results, and endRefresh(), gather their edits in a Batch through change() or changeAt();
// commit() then inserts the new rows, reports the changed ones and emits changesDone(). The
// entries, the row by address, the totals and the folded text describe the same rows, so an edit
// has to bring them all along. Rows are added last and removed only by clear(), so a row number
// holds until then.
std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

// Empty for an answered row, whose name takes this place. fold() uses the same words as display(),
// so a search finds a row by the state it shows.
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

// The spellings of both, each once, in the order first seen.
void addSpellings(QStringList& to, const QStringList& more)
{
    for (const QString& spelling : more)
        if (!to.contains(spelling))
            to << spelling;
}

// Also the mark by which isAgeChange() knows the signal of showAgesAnew(), so both must use this
// same list.
const QList<int> kAgeRoles = {Qt::DisplayRole, Qt::AccessibleTextRole};

}  // namespace

ServerListModel::ServerListModel(QObject* parent) : QAbstractTableModel(parent)
{
    // fold() reads this table, so it has to be filled before the first row comes in.
    makeFoldedBytes();
}

QModelIndex ServerListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= int(entries_.size()) || column < 0
        || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

int ServerListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a cell has no children, so a valid parent has no rows.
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
    case Spectators: return tr("Spectators");
    case Mod: return tr("Mod");
    case Mode: return tr("Mode");
    case Lock: return tr("Lock");
    case Friends: return tr("Friends");
    }
    return {};
}

QVariant ServerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = entries_[std::size_t(index.row())];
    const ServerRow& server = entry.server;
    // Where lockData() has nothing to say, the cell falls through to the roles below: a lock cell
    // without a password text still gets the row's tooltip.
    if (index.column() == Lock && server.answered())
        if (const QVariant lock = lockData(entry, role); lock.isValid())
            return lock;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return display(entry, index.column());
    case StateRole: return int(server.state);
    case Qt::ForegroundRole:
        if (!server.answered() || isOld(index.row()))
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
    case Qt::AccessibleDescriptionRole: return toolTip(entry);
    case Qt::TextAlignmentRole:
        if (index.column() == Players || index.column() == Ping || index.column() == Spectators)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return {};
}

// An old row's ping cell shows its age instead: that ping is gone.
QVariant ServerListModel::display(const Entry& entry, int column) const
{
    const ServerRow& server = entry.server;
    // The address and the friends come before the test for an answer, so a server still waiting
    // shows its address.
    if (column == Address)
        return server.address;
    if (column == Friends)
        return friendNames(entry);
    // The name cell carries the state of a server without an answer; its other cells stay blank
    // rather than show zeros.
    if (!server.answered())
        return column == Name ? stateText(server.state) : QString();
    switch (column) {
    case Name: return readText(server.name);
    case Map: return readText(server.map);
    case Players: return QString::number(server.players) + u'/' + server.maximumText();
    case Ping:
        if (isOldEntry(entry))
            return ageOf(entry);
        return server.pingMs;
    case Spectators: return server.spectators;
    case Mod: return readText(entry.traits.mod);
    case Mode: return readText(entry.traits.mode);
    }
    return {};
}

// The padlock when players need a password; the tooltip shows who needs
// one, and a screen reader reads it out.
QVariant ServerListModel::lockData(const Entry& entry, int role) const
{
    const Passwords& passwords = entry.traits.passwords;
    switch (role) {
    case Qt::DecorationRole:
        if (!passwords.players)
            return {};
        // Made for the first cell that needs it and shared by the later ones.
        if (!lock_)
            lock_ = lockIcon();
        return *lock_;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole: {
        const QString text = passwordsText(passwords);
        // An invalid value, not an empty text, is what tells data() to go on to the row's own
        // tooltip.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    }
    return {};
}

QVariant ServerListModel::toolTip(const Entry& entry) const
{
    const ServerRow& server = entry.server;
    QStringList lines;
    if (server.own) {
        const QString spelling = ownSpelling(server);
        lines << (spelling == server.address ? tr("In your address list")
                                             : tr("In your address list as %1").arg(spelling));
    }
    if (isOldEntry(entry))
        lines << tr("Last result %1").arg(ageOf(entry));
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

// Measured against the clock at each call, so the text grows stale on screen without any change of
// the entry; showAgesAnew() has the view ask again.
QString ServerListModel::ageOf(const Entry& entry) const
{
    return agoText(QDateTime::fromMSecsSinceEpoch(entry.resultAtMs),
                   QDateTime::fromMSecsSinceEpoch(clock_()));
}

// Sends one range from the first old row to the last; rows between them that are not old are
// merely read again.
void ServerListModel::showAgesAnew()
{
    const auto first = std::find_if(entries_.cbegin(), entries_.cend(), isOldEntry);
    if (first == entries_.cend())
        return;
    // Found from the back, so the distance to crend() is one more than the row. With five rows, of
    // which 1 and 3 are old, the distance is 4 and the range is rows 1 to 3.
    const auto last = std::find_if(entries_.crbegin(), entries_.crend(), isOldEntry);
    emit dataChanged(index(int(first - entries_.cbegin()), Ping),
                     index(int(entries_.crend() - last) - 1, Ping), kAgeRoles);
}

// Tells a mere ageing of the Ping cells from a change of data. The other dataChanged signals here
// span the columns from the first to the last and name no roles, so they do not match.
bool ServerListModel::isAgeChange(const QModelIndex& first, const QModelIndex& last,
                                  const QList<int>& roles)
{
    return first.column() == Ping && last.column() == Ping && roles == kAgeRoles;
}

// The entries keep the bytes as received and are read at each call, so another reading needs no
// new results.
QString ServerListModel::readText(const QByteArray& bytes) const
{
    return readServerText(view(bytes), reading_);
}

// Byte for byte through the table: the readings map each byte to one
// character, and case folding maps each character to one.
QChar* ServerListModel::foldInto(QChar* out, const QByteArray& bytes) const
{
    // The cast matters where char is signed: byte 0xE9 would otherwise be index -23 instead of
    // 233.
    for (const char byte : bytes)
        *out++ = QChar(foldedBytes_[static_cast<unsigned char>(byte)]);
    return out;
}

QString ServerListModel::foldedText(const QByteArray& bytes) const
{
    // One character a byte, so the size is known beforehand and foldInto() overwrites all of the
    // uninitialized text.
    QString text(bytes.size(), Qt::Uninitialized);
    foldInto(text.data(), bytes);
    return text;
}

// Rebuilds the lower-cased texts of one row after its entry changed. The search text is name,
// address and map parted by line breaks, then a line break before each player, so a search without
// a line break cannot match across two fields.
void ServerListModel::fold(std::size_t row)
{
    Entry& entry = entries_[row];
    entry.foldedMod = foldedText(entry.traits.mod);
    entry.foldedMode = foldedText(entry.traits.mode);
    const ServerRow& server = entry.server;
    const bool answered = server.answered();
    const QString name = answered ? QString() : stateText(server.state).toCaseFolded();
    const QString address = server.address.toCaseFolded();
    // Must count exactly what is written below, as the writes are not checked; the 2 is for the
    // breaks after name and address. A name of 3, an address of 12, a map of 4 and one player of 5
    // make 3 + 12 + 2 + 4 + 6 = 27, with the address at 4, the map at 17 and the players at 21.
    qsizetype size = name.size() + address.size() + 2;
    if (answered)
        size += server.name.size() + server.map.size();
    for (const PlayerInfo& player : server.playerList)
        size += player.name.size() + 1;
    // One buffer serves row after row, which spares a new allocation for most of them when the
    // whole list is folded.
    folding_.resize(size);
    QChar* const start = folding_.data();
    QChar* out =
        answered ? foldInto(start, server.name) : std::copy(name.begin(), name.end(), start);
    *out++ = u'\n';
    const qsizetype addressAt = out - start;
    out = std::copy(address.begin(), address.end(), out);
    *out++ = u'\n';
    const qsizetype mapAt = out - start;
    if (answered)
        out = foldInto(out, server.map);
    const qsizetype playersAt = out - start;
    for (const PlayerInfo& player : server.playerList) {
        *out++ = u'\n';
        out = foldInto(out, player.name);
    }
    folded_.set(row, folding_, addressAt, mapAt, playersAt);
}

// Written in row order, the texts read as one stream.
void ServerListModel::foldAll()
{
    folded_.clear();
    for (std::size_t row = 0; row < entries_.size(); ++row)
        fold(row);
}

// Reads each byte value alone in the current reading and folds it. The table belongs to that
// reading and must be made again when it changes, before any row is folded.
void ServerListModel::makeFoldedBytes()
{
    for (int byte = 0; byte < 256; ++byte) {
        const char one = char(byte);
        foldedBytes_[std::size_t(byte)] =
            readServerText(std::string_view(&one, 1), reading_).front().toCaseFolded().unicode();
    }
}

// The row is not checked here, so the caller must pass one that exists. The view owns no text: a
// view of the mod or the mode points into the entry and ends with its next fold. Columns without
// folded text give an empty view.
QStringView ServerListModel::foldedColumn(int index, int column) const
{
    switch (column) {
    case Name: return folded_.name(std::size_t(index));
    case Address: return folded_.address(std::size_t(index));
    case Map: return folded_.map(std::size_t(index));
    case Mod: return entries_[std::size_t(index)].foldedMod;
    case Mode: return entries_[std::size_t(index)].foldedMode;
    }
    return {};
}

QStringView ServerListModel::searchText(int index) const
{
    return folded_.text(std::size_t(index));
}

// Adds an entry with sign 1 and takes it out with -1, which only cancels out if the entry is the
// same both times. The answered and player counts need a fresh result, while mods and modes count
// older answers too. An own, listed server with 5 players thus gives 1 answered, 5 players and 1
// listed; once beginRefresh() has reset its flags it gives only 1 own unlisted, and its mod and
// mode.
void ServerListModel::Totals::add(const Entry& entry, int sign)
{
    const ServerRow& server = entry.server;
    const bool counted = server.answered() && entry.fresh;
    answered += sign * (counted ? 1 : 0);
    players += sign * (counted ? server.players : 0);
    listed += sign * (entry.listed ? 1 : 0);
    ownUnlisted += sign * (server.own && !entry.listed ? 1 : 0);
    if (server.answered()) {
        mods.add(entry.traits.mod, sign);
        modes.add(entry.traits.mode, sign);
    }
}

void ServerListModel::clear()
{
    beginResetModel();
    // The user's own servers stay: they do not come from the masters.
    std::vector<Entry> kept;
    for (Entry& entry : entries_)
        if (entry.server.own) {
            // Only the address and the own mark are carried over, so old results, traits and flags
            // go. Merged rows lost their own mark in learnSpellings() and go as well.
            Entry fresh;
            fresh.server.address = entry.server.address;
            fresh.server.own = true;
            kept.push_back(std::move(fresh));
        }
    entries_ = std::move(kept);
    // The kept rows have moved up, so row numbers and totals are built anew.
    rowByAddress_.clear();
    totals_ = {};
    for (int i = 0; i < int(entries_.size()); ++i) {
        rowByAddress_.insert(entries_[std::size_t(i)].server.address, i);
        totals_.add(entries_[std::size_t(i)], 1);
    }
    // Before the reset ends, as views and filters read the rows as soon as it does.
    foldAll();
    endResetModel();
}

// Edits a row in place: the entry leaves the totals as it was and comes back as it is, so they
// stay right without a recount. The function given returns whether anything shown or folded
// changed; only then is the row folded again and reported.
template <typename Apply>
void ServerListModel::changeAt(Batch& batch, int index, Apply apply)
{
    Entry& entry = entries_[std::size_t(index)];
    totals_.add(entry, -1);
    if (apply(entry)) {
        fold(std::size_t(index));
        batch.changed.push_back(index);
    }
    totals_.add(entry, 1);
}

// Edits the row of an address, or an entry waiting in the batch when there is no row yet. An
// address met twice in one batch therefore makes one row, which gets both edits.
template <typename Apply>
void ServerListModel::change(Batch& batch, const QString& address, Apply apply)
{
    if (const int index = rowOf(address); index >= 0) {
        changeAt(batch, index, apply);
        return;
    }
    // The default, the number of entries so far, stands for an address not yet in the batch. The
    // first address finds 0 of 0 and is added; met again, it finds 0 of 1 and its entry is used.
    const std::size_t at = batch.addedAt.value(address, batch.added.size());
    if (at == batch.added.size()) {
        batch.addedAt.insert(address, at);
        Entry& entry = batch.added.emplace_back();
        entry.server.address = address;
        // Set here because setOwnAddresses() passes a function that does nothing and relies on the
        // new row being marked already.
        entry.server.own = own_.contains(address);
    }
    apply(batch.added[at]);
}

// New rows are inserted last, in one go, with their data in place.
void ServerListModel::commit(Batch& batch)
{
    // New rows go last, so the row numbers gathered in the batch still hold afterwards.
    // changesDone() closes the batch, and listeners can follow it in one step.
    insert(batch.added);
    emitChanged(batch.changed);
    emit changesDone();
}

void ServerListModel::insert(std::vector<Entry>& added)
{
    // With nothing to add, the range below would end before it starts, which beginInsertRows()
    // does not allow.
    if (added.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(added.size()) - 1);
    for (Entry& entry : added) {
        totals_.add(entry, 1);
        // The count before the entry is appended is its row number, and its address must be read
        // before the entry is moved away.
        rowByAddress_.insert(entry.server.address, rowCount());
        entries_.push_back(std::move(entry));
        fold(entries_.size() - 1);
    }
    endInsertRows();
}

// One dataChanged a run of neighbouring rows.
void ServerListModel::emitChanged(std::vector<int>& changed)
{
    // A row can be edited more than once in a batch, as by learnSpellings() and then update().
    // Rows 7, 3, 4, 3 become 3, 4, 7 and send two signals: 3 to 4, and 7.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (std::size_t first = 0; first < changed.size();) {
        std::size_t last = first;
        while (last + 1 < changed.size() && changed[last + 1] == changed[last] + 1)
            ++last;
        emit dataChanged(index(changed[first], 0), index(changed[last], ColumnCount - 1));
        first = last + 1;
    }
}

void ServerListModel::list(const QStringList& addresses)
{
    Batch batch;
    for (const QString& address : addresses)
        change(batch, address, [](Entry& entry) {
            // Noted for endRefresh() even when the row was listed already; in that case nothing
            // shown changes and the row is not reported.
            entry.named = true;
            return !std::exchange(entry.listed, true);
        });
    commit(batch);
}

void ServerListModel::update(std::span<const ServerRow> rows)
{
    Batch batch;
    // Read once, so that all results of a batch bear the same time.
    const qint64 now = clock_();
    for (const ServerRow& row : rows) {
        // Has to come first: a row standing under the user's spelling then takes the server's
        // address, and change() finds it instead of adding a second one.
        learnSpellings(batch, row);
        change(batch, row.address, [this, &row, now](Entry& entry) {
            // Taken out before the new row overwrites them, so spellings learnt earlier are not
            // lost.
            QStringList spellings = std::move(entry.server.spellings);
            addSpellings(spellings, row.spellings);
            entry.server = row;
            entry.server.spellings = std::move(spellings);
            // The assignment above replaced the mark with the incoming row's, so it is worked out
            // again from the address list and the joined spellings.
            entry.server.own = isOwn(entry.server);
            entry.traits = row.answered() ? traitsOf(row.settings) : ServerTraits{};
            entry.listed = true;
            // A result counts as being named, so a complete refresh does not hide a server that
            // sent one.
            entry.named = true;
            entry.fresh = true;
            entry.resultAtMs = now;
            entry.friends = friendsAmong(entry.server);
            return true;
        });
    }
    commit(batch);
}

// Puts back results from an earlier time, under their own time. They are neither marked fresh nor
// named: they do not count as answered, and a complete refresh that does not name the server hides
// it.
void ServerListModel::keep(const std::vector<KeptRow>& rows)
{
    Batch batch;
    for (const KeptRow& kept : rows) {
        learnSpellings(batch, kept.row);
        change(batch, kept.row.address, [this, &kept](Entry& entry) {
            // A kept result fills only a row that has none, and never replaces a newer one.
            if (entry.fresh || entry.server.state != ServerRow::State::Waiting)
                return false;
            QStringList spellings = std::move(entry.server.spellings);
            addSpellings(spellings, kept.row.spellings);
            entry.server = kept.row;
            entry.server.spellings = std::move(spellings);
            entry.server.own = isOwn(entry.server);
            entry.traits = kept.row.answered() ? traitsOf(kept.row.settings) : ServerTraits{};
            entry.listed = true;
            entry.resultAtMs = kept.resultAtMs;
            entry.friends = friendsAmong(entry.server);
            return true;
        });
    }
    commit(batch);
}

// The time of the result if the row is worth keeping, else nothing. Left out are merged rows, rows
// neither listed nor the user's own, and rows still waiting.
std::optional<qint64> ServerListModel::keptResultAt(int index) const
{
    if (index < 0 || index >= rowCount())
        return std::nullopt;
    const Entry& entry = entries_[std::size_t(index)];
    if (entry.merged || (!entry.listed && !entry.server.own)
        || entry.server.state == ServerRow::State::Waiting)
        return std::nullopt;
    return entry.resultAtMs;
}

std::vector<KeptRow> ServerListModel::keptRows() const
{
    std::vector<KeptRow> rows;
    for (int index = 0; index < rowCount(); ++index)
        if (const std::optional<qint64> at = keptResultAt(index))
            rows.push_back({entries_[std::size_t(index)].server, *at});
    return rows;
}

// A row of the user's spelling, made before its address was known, becomes
// the server's row, or is merged into it (hidden, counted nowhere) when the
// server has one already.
void ServerListModel::learnSpellings(Batch& batch, const ServerRow& row)
{
    for (const QString& spelling : row.spellings) {
        addressOfSpelling_.insert(spelling, row.address);
        // Only a row the user's list made, not yet asked.
        const int at = rowByAddress_.value(spelling, -1);
        if (at < 0 || entries_[std::size_t(at)].listed
            || entries_[std::size_t(at)].server.state != ServerRow::State::Waiting)
            continue;
        // From here on the spelling leads to the server through addressOfSpelling_, whether the
        // row is renamed or merged.
        rowByAddress_.remove(spelling);
        // The server's row may also still be waiting in this batch, without a row number.
        const bool merge =
            rowByAddress_.contains(row.address) || batch.addedAt.contains(row.address);
        if (!merge)
            rowByAddress_.insert(row.address, at);
        // Goes through changeAt() so that the totals follow the lost marks and the new address is
        // folded.
        changeAt(batch, at, [&](Entry& entry) {
            entry.merged = merge;
            entry.listed = entry.listed && !merge;
            entry.server.own = entry.server.own && !merge;
            entry.server.address = row.address;
            addSpellings(entry.server.spellings, {spelling});
            return true;
        });
    }
}

bool ServerListModel::isOwn(const ServerRow& server) const
{
    return !ownSpelling(server).isEmpty();
}

// The user's spelling of the server: its address, else the first of its
// other spellings in the address list; empty when it is not the user's.
QString ServerListModel::ownSpelling(const ServerRow& server) const
{
    if (own_.contains(server.address))
        return server.address;
    for (const QString& spelling : server.spellings)
        if (own_.contains(spelling))
            return spelling;
    return {};
}

void ServerListModel::beginRefresh()
{
    // The user's own servers are listed again only if a master names them.
    for (Entry& entry : entries_) {
        // What is shown stays until new results come, but no longer counts as answered.
        entry.fresh = false;
        entry.named = false;
        entry.listed = entry.listed && !entry.server.own;
    }
    // The flags were set past changeAt(), so the totals are counted anew. No text changed, so
    // nothing needs folding.
    recount();
    emitAllChanged();
    emit changesDone();
}

// A server no master lists any more goes from the list once a refresh has
// run to its end: hidden, counted nowhere, not kept.
void ServerListModel::endRefresh(bool complete)
{
    Batch batch;
    for (int index = 0; index < rowCount(); ++index) {
        const Entry& entry = entries_[std::size_t(index)];
        if (!entry.listed || entry.merged)
            continue;
        // A refresh cut short proves nothing about servers it did not name, so those stay listed.
        // Rows that stay and still wait are given up as unanswered.
        if (complete && !entry.named)
            changeAt(batch, index, [](Entry& gone) { return std::exchange(gone.listed, false); });
        else if (entry.server.state == ServerRow::State::Waiting)
            changeAt(batch, index, [](Entry& unanswered) {
                unanswered.server.state = ServerRow::State::NoAnswer;
                return true;
            });
    }
    commit(batch);
}

void ServerListModel::recount()
{
    totals_ = {};
    for (const Entry& entry : entries_)
        totals_.add(entry, 1);
}

void ServerListModel::emitAllChanged()
{
    // Without rows there is no last cell to name.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Marks or unmarks the rows there are, by address or other spelling, then adds a row for each
// address that has none. A row that loses its mark is not removed; whether it is listed does not
// change.
void ServerListModel::setOwnAddresses(const QStringList& addresses)
{
    own_ = QSet<QString>(addresses.begin(), addresses.end());
    Batch batch;
    for (int index = 0; index < rowCount(); ++index) {
        const Entry& entry = entries_[std::size_t(index)];
        const bool own = isOwn(entry.server);
        if (!entry.merged && entry.server.own != own)
            changeAt(batch, index, [own](Entry& marked) {
                marked.server.own = own;
                return true;
            });
    }
    // The function changes nothing: for an address with a row this has no effect, and for another
    // change() makes the row.
    for (const QString& address : addresses)
        change(batch, address, [](Entry&) { return false; });
    commit(batch);
}

// Null outside the list. The pointer leads into the entries, so it must not be held across a call
// that adds rows or clears them.
const ServerRow* ServerListModel::row(int index) const
{
    if (index < 0 || index >= rowCount())
        return nullptr;
    return &entries_[std::size_t(index)].server;
}

const ServerTraits& ServerListModel::traits(int index) const
{
    // Unlike row(), this checks nothing, so the row must exist.
    return entries_[std::size_t(index)].traits;
}

// Takes the address itself or any spelling learnt from a result, the address first; -1 when
// neither leads to a row.
int ServerListModel::rowOf(const QString& address) const
{
    if (const auto found = rowByAddress_.constFind(address); found != rowByAddress_.cend())
        return *found;
    const auto spelled = addressOfSpelling_.constFind(address);
    return spelled == addressOfSpelling_.cend() ? -1 : rowByAddress_.value(*spelled, -1);
}

bool ServerListModel::isOld(int index) const
{
    if (index < 0 || index >= rowCount())
        return false;
    return isOldEntry(entries_[std::size_t(index)]);
}

bool ServerListModel::isListed(int index) const
{
    return index >= 0 && index < rowCount() && entries_[std::size_t(index)].listed;
}

void ServerListModel::setTextReading(TextReading reading)
{
    if (reading == reading_)
        return;
    reading_ = reading;
    // The order counts: the table is made from the new reading, and the rows are folded through
    // the table before the signals have them read again.
    makeFoldedBytes();
    foldAll();
    emitAllChanged();
    emit changesDone();
}
