// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/FoldedTexts.h"
#include "browser/SeenValues.h"
#include "core/QwCharset.h"
#include "serverlist/FriendMatcher.h"
#include "serverlist/LastList.h"
#include "serverlist/ServerSource.h"
#include "serverlist/ServerTraits.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QSet>

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// The servers of the browser, one row each, in the order they became known:
// a row is keyed by the server's address, and the user's other spellings
// of it ("localhost:27500") lead to that row.
// Server text is read in the chosen reading whenever it is shown. Results
// are received a batch at a time: the new rows of a batch are inserted
// together and the changed ones reported in contiguous ranges. The counts the
// status line shows are kept as the rows change, never counted.
class ServerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Name,
        Address,
        Map,
        Players,
        Ping,
        Spectators,
        Mod,
        Mode,
        Lock,
        Friends,
        ColumnCount
    };
    // The row's ServerRow::State as an int, for the proxy and the delegate.
    static constexpr int StateRole = Qt::UserRole;

    explicit ServerListModel(QObject* parent = nullptr);

    // The time now, in milliseconds since 1970 (UTC): of a result as it
    // comes, and of an old row's age as it is shown.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The old rows' ages ("3 min ago" in the Ping column) read anew: one
    // dataChanged over that column, from the first old row to the last,
    // for the shown text only (isAgeChange); nothing when no row is old.
    void showAgesAnew();
    // Whether a dataChanged is that of showAgesAnew: no value changed, so
    // no row moves in an order or a filter.
    static bool isAgeChange(const QModelIndex& first, const QModelIndex& last,
                            const QList<int>& roles);

    // Without the base class's checks through rowCount and columnCount:
    // sorting asks for two indexes a comparison.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    // A new refresh: every row keeps its values, marked old until the
    // refresh answers it again.
    void beginRefresh();
    // The refresh is over (complete) or stopped: a row that never had a
    // result is shown as not answered instead of waiting; after a complete
    // one, a row it did not name is dropped.
    void endRefresh(bool complete);
    // Servers a master or a refresh named; a second naming changes nothing.
    void list(const QStringList& addresses);
    // Final results: each replaces the row of its address (a row answered
    // twice shows the later result), a new address becomes a row.
    void update(std::span<const ServerRow> rows);
    void update(const std::vector<ServerRow>& rows) { update(std::span<const ServerRow>(rows)); }
    // The user's own servers: marked in every row, added when missing.
    void setOwnAddresses(const QStringList& addresses);
    // Rows kept from an earlier run: each fills a row that has no result
    // yet (a new row when missing), marked old.
    void keep(const std::vector<KeptRow>& rows);
    // When the row's result came, if it has one to keep.
    std::optional<qint64> keptResultAt(int index) const;
    // Every row with a result, with its time.
    std::vector<KeptRow> keptRows() const;

    const ServerRow* row(int index) const;
    // What the row's settings show (mod, mode, passwords); nothing known
    // of a server that did not answer.
    const ServerTraits& traits(int index) const;
    int rowOf(const QString& address) const;
    // Named by a master or by a refresh; the user's own servers are not
    // until they are asked.
    bool isListed(int index) const;
    // Its values are from before this refresh (or from an earlier run).
    bool isOld(int index) const;
    TextReading textReading() const { return reading_; }
    void setTextReading(TextReading reading);
    QString readText(const QByteArray& bytes) const;

    // The row's shown text case-folded, kept with the row and made again
    // when it changes or the reading does: a text column (Name, Address,
    // Map, Mod, Mode) to sort by, and all the filter field matches (name,
    // address, map and the players' names, a line each).
    QStringView foldedColumn(int index, int column) const;
    QStringView searchText(int index) const;

    // Which players are friends: each row's players are matched when its
    // result comes, and every row's again here (ServerListFriends.cpp).
    void setFriends(const FriendMatcher& friends);
    // The row's friends, by their place in its player list.
    const std::vector<int>& friendsOn(int index) const;
    bool hasFriends(int index) const { return !friendsOn(index).empty(); }

    // Running totals over all rows, as the status line shows them: the servers answered, their
    // players, and the servers shown (the listed ones, and the user's own that no list named when
    // those are shown too).
    struct Counts {
        int answered = 0;
        int players = 0;
        int shown = 0;
    };
    Counts counts(bool withOwnUnlisted) const
    {
        return {totals_.answered, totals_.players,
                totals_.listed + (withOwnUnlisted ? totals_.ownUnlisted : 0)};
    }
    int answeredCount() const { return totals_.answered; }
    int playerCount() const { return totals_.players; }
    int listedCount() const { return totals_.listed; }
    int ownUnlistedCount() const { return totals_.ownUnlisted; }
    // The mods and modes the servers that answered show, in byte order.
    QList<QByteArray> modsSeen() const { return totals_.mods.values(); }
    QList<QByteArray> modesSeen() const { return totals_.modes.values(); }

signals:
    // A change is over (a batch, the own addresses, the reading): its
    // rowsInserted and dataChanged have all been emitted.
    void changesDone();

private:
    struct Entry {
        ServerRow server;
        bool listed = false;    // named by a master or by a refresh
        bool fresh = false;     // its result came in this refresh or since
        bool named = false;     // listed or answered in this refresh or since
        bool merged = false;    // a spelling's row, merged into its server's: hidden
        qint64 resultAtMs = 0;  // when its result came, 0 when none has
        ServerTraits traits;    // of server.settings
        QString foldedMod;      // the mod and mode as shown, case-folded
        QString foldedMode;
        std::vector<int> friends;  // the players who are friends, by place
    };
    static bool isOldEntry(const Entry& entry) { return !entry.fresh && entry.resultAtMs > 0; }
    struct Totals {
        int answered = 0;
        int players = 0;
        int listed = 0;
        int ownUnlisted = 0;
        SeenValues mods;
        SeenValues modes;
        void add(const Entry& entry, int sign);
    };
    // One batch: the new rows waiting to be inserted together and the
    // existing rows changed.
    struct Batch {
        std::vector<Entry> added;
        QHash<QString, std::size_t> addedAt;
        std::vector<int> changed;
    };
    // apply(Entry&) changes the row of the address (a new one when it is
    // missing) and returns whether it changed anything.
    template <typename Apply>
    void changeAt(Batch& batch, int index, Apply apply);
    template <typename Apply>
    void change(Batch& batch, const QString& address, Apply apply);
    void commit(Batch& batch);
    void learnSpellings(Batch& batch, const ServerRow& row);
    bool isOwn(const ServerRow& server) const;
    QString ownSpelling(const ServerRow& server) const;
    void recount();
    void emitAllChanged();
    void insert(std::vector<Entry>& added);
    void emitChanged(std::vector<int>& changed);
    void makeFoldedBytes();
    QChar* foldInto(QChar* out, const QByteArray& bytes) const;
    void fold(std::size_t row);
    void foldAll();
    QVariant display(const Entry& entry, int column) const;
    QVariant lockData(const Entry& entry, int role) const;
    QString foldedText(const QByteArray& bytes) const;
    QVariant toolTip(const Entry& entry) const;
    std::vector<int> friendsAmong(const ServerRow& server) const;
    QString friendNames(const Entry& entry) const;
    QString ageOf(const Entry& entry) const;

    Clock clock_ = &QDateTime::currentMSecsSinceEpoch;
    std::vector<Entry> entries_;
    QHash<QString, int> rowByAddress_;
    QHash<QString, QString> addressOfSpelling_;  // "localhost:27500" -> "127.0.0.1:27500"
    QSet<QString> own_;
    TextReading reading_ = TextReading::CodePage;
    std::array<char16_t, 256> foldedBytes_{};  // each byte read and case-folded
    FoldedTexts folded_;
    QString folding_;  // the text of the row being folded
    Totals totals_;
    FriendMatcher friends_;
    mutable std::optional<QIcon> lock_;  // drawn when first shown
};
