// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's server list and its order and filters, without a window.
#include "browser/FoldedTexts.h"
#include "browser/PlayerListModel.h"
#include "browser/Reference.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "browser/TraitFilters.h"
#include "engine/StatusQuery.h"
#include "serverlist/ReplyRow.h"
#include "serverlist/Rows.h"
#include "serverlist/ServerTraits.h"
#include "support/SampleReply.h"

#include <QPalette>
#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

using Rows = std::vector<ServerRow>;

// Two servers with three players each tell the tie on ping apart; the two
// that gave no reply must stay last whatever the order.
Rows sampleRows()
{
    // The rows come in port order, so index 0 is server 1 and index 5 is server 6. Every expected
    // string in the sorting and filter tables is worked out by hand from these values, so changing
    // one cell here means working those strings out again.
    Rows rows = {
        answeredRow(u"127.0.0.1:27001"_qs, "Alpha", "dm2", 3, 16, 40),
        answeredRow(u"127.0.0.1:27002"_qs, "bravo", "e1m1", 8, 8, 20),
        answeredRow(u"127.0.0.1:27003"_qs, "Charlie", "dm4", 3, 16, 10,
                    {player("Sarge Lee"), player("Ranger")}),
        failedRow(u"127.0.0.1:27004"_qs, ServerRow::State::NoAnswer),
        failedRow(u"127.0.0.1:27005"_qs, ServerRow::State::NotStatus),
        answeredRow(u"127.0.0.1:27006"_qs, "delta", "dm6", 0, 24, 100),
    };
    // Servers 1 and 6 share two spectators on purpose. Their pings are 40 and 100, and a sort by
    // spectators has to leave them in the order they arrived.
    rows[0].spectators = 2;
    rows[2].spectators = 1;
    rows[5].spectators = 2;
    // The needpass values 1, 2 and 3 give one server locked for players, one for spectators and
    // one for both, while bravo keeps no settings at all. Alpha and delta name no mode, yet the
    // tests expect ffa and ctf for them, so those two modes must be worked out from the other
    // settings.
    rows[0].settings = {{"*gamedir", "fortress"}, {"maxclients", "16"}, {"needpass", "1"}};
    rows[2].settings = {{"mode", "2on2"}, {"needpass", "2"}};
    rows[5].settings = {{"*gamedir", "ctf"}, {"needpass", "3"}};
    return rows;
}

// The servers by the last digit of their port, in the proxy's order.
QString shownOrder(const QAbstractItemModel& proxy)
{
    // Taking only the last character keeps the expected strings short, but it tells servers apart
    // only while their ports differ in the last digit. Tests with more servers compare whole
    // addresses through shownAddresses instead. An empty proxy gives an empty string.
    QString order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order += proxy.index(row, ServerListModel::Address).data().toString().back();
    return order;
}

// How the rows reach the model: in one batch, a batch each, or listed in
// one batch and then answered in another (rows changed, not added).
enum class Feed { OneBatch, RowByRow, ListedThenAnswered };
// The sorting and filter tests loop over this list, so a further way of feeding has to be added
// here as well as in the enum and in feed().
const std::initializer_list<Feed> kFeeds = {Feed::OneBatch, Feed::RowByRow,
                                            Feed::ListedThenAnswered};

// All three ways must leave the model with the same rows in the same order. The tests rely on that
// when they hold each of them to one expected string.
void feed(ServerListModel& model, const Rows& rows, Feed how)
{
    switch (how) {
    case Feed::OneBatch: model.update(rows); break;
    case Feed::RowByRow:
        for (const ServerRow& row : rows)
            model.update({row});
        break;
    // Listing first puts every address in as a waiting row, so the update that follows changes
    // rows already there. This makes the proxy move, show or hide existing rows instead of placing
    // new ones.
    case Feed::ListedThenAnswered: {
        QStringList addresses;
        for (const ServerRow& row : rows)
            addresses << row.address;
        model.list(addresses);
        model.update(rows);
    }
    }
}

// A model with its filter on top, ready filled. The filter is declared after the model and so is
// destroyed first, while its source model still exists. Passing Rows{} starts without servers;
// leaving the argument out gives the six sample rows.
struct ListFixture {
    ServerListModel model;
    ServerFilter filter;

    explicit ListFixture(const Rows& rows = sampleRows(), Feed how = Feed::OneBatch,
                         int column = ServerListModel::Players,
                         Qt::SortOrder order = Qt::DescendingOrder)
    {
        // The source model and the sort order are set before any row is fed, so each row reaches a
        // proxy that is already sorting. Feeding first would only test a sort over a finished
        // list.
        filter.setSourceModel(&model);
        filter.sort(column, order);
        feed(model, rows, how);
    }

    // Reads through the filter, so the argument is a row as shown and not a row of the model. With
    // the default order, row 0 of the sample is bravo, although the model holds it at row 1.
    QStringList cells(int proxyRow) const
    {
        QStringList texts;
        for (int column = 0; column < ServerListModel::ColumnCount; ++column)
            texts << filter.index(proxyRow, column).data().toString();
        return texts;
    }
};

// A row without an answer: its state and address, every other cell empty.
QStringList unansweredCells(const QString& state, const QString& address)
{
    // Padding up to ColumnCount keeps the expected list as long as the one from cells() when a
    // column is added.
    QStringList cells = {state, address};
    while (cells.size() < ServerListModel::ColumnCount)
        cells << QString();
    return cells;
}

// The rows of a signal's (parent, first, last) or (topLeft, bottomRight)
// calls, as "first-last" joined by commas.
QString rowRanges(const QSignalSpy& spy)
{
    QStringList ranges;
    for (const QList<QVariant>& call : spy) {
        // Both signals carry a model index as their first argument, so the second one decides:
        // dataChanged has another index there, while rowsInserted has the first row as a number.
        // Rows 4 to 5 give "4-5" and row 1 alone gives "1". The ranges keep the order in which the
        // signals came.
        const bool indexes = call.at(0).canConvert<QModelIndex>() && call.size() > 1
                             && call.at(1).canConvert<QModelIndex>();
        const int first = indexes ? call.at(0).toModelIndex().row() : call.at(1).toInt();
        const int last = indexes ? call.at(1).toModelIndex().row() : call.at(2).toInt();
        ranges << (first == last ? QString::number(first) : u"%1-%2"_qs.arg(first).arg(last));
    }
    return ranges.join(u',');
}

// The running totals beside the same totals counted over every row.
QString totals(const ServerListModel& model)
{
    // This text must stay word for word the same as the one in countedTotals(), because
    // runningCounts() compares the two strings.
    return u"%1 answered, %2 players, %3 listed, %4 own only"_qs.arg(model.answeredCount())
        .arg(model.playerCount())
        .arg(model.listedCount())
        .arg(model.ownUnlistedCount());
}

QString countedTotals(const ServerListModel& model)
{
    // Works the totals out again from the rows, without the model's own counters. Players count
    // only on servers that answered, and a server counts as own only when it belongs to the user
    // and is not listed.
    int answered = 0, players = 0, listed = 0, ownOnly = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        const ServerRow& server = *model.row(row);
        answered += server.answered() ? 1 : 0;
        players += server.answered() ? server.players : 0;
        listed += model.isListed(row) ? 1 : 0;
        ownOnly += server.own && !model.isListed(row) ? 1 : 0;
    }
    return u"%1 answered, %2 players, %3 listed, %4 own only"_qs.arg(answered)
        .arg(players)
        .arg(listed)
        .arg(ownOnly);
}

const QByteArray kPlayer("\x10\xf4\xe8\xe5\x11\x1c\xce\xe5\xd7");

// A server's answer as the engine emits it.
ServerRow answerRow(const QString& address, const QByteArray& reply,
                    Spectators spectators = Spectators::NotAsked)
{
    // The reply goes through rowFromOutcome() as raw bytes, so tests built on this also cover how
    // a reply is read, which rows with ready values would skip. The ping is fixed at 30, which
    // matters wherever such a row is sorted or filtered among the sample rows.
    ServerOutcome outcome;
    outcome.state = ServerOutcome::State::Answered;
    outcome.pingMs = 30;
    outcome.datagrams = {reply.toStdString()};
    return rowFromOutcome(address, outcome, spectators);
}

QByteArray playerLines(int count)
{
    // Each line holds id, frags, time, ping, name, skin and two colours, with ids counted from 1.
    // A count of 0 gives no lines at all.
    QByteArray lines;
    for (int id = 1; id <= count; ++id)
        lines += QByteArray::number(id) + " 0 0 9 \"p\" \"base\" 0 0\n";
    return lines;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data runs once
// for each row of that table. The tests build their own models and keep nothing in members, so
// they can run alone or in another order.
class BrowserModelTest : public QObject {
    Q_OBJECT

private slots:
    void columns();
    void sorting_data();
    void sorting();
    void filters_data();
    void filters();
    void traitFilters_data();
    void traitFilters();
    void traitFiltersHookedIn();
    void rowsArriveOneByOne();
    void serversWithoutReplyAreGrey_data();
    void serversWithoutReplyAreGrey();
    void readingToggled();
    void foldedTextFollowsReading();
    void foldedTextsWrittenAgain();
    void ownServers();
    void maximumAsTheMainWindowShowsIt_data();
    void maximumAsTheMainWindowShowsIt();
    void playerNumbersTheServerSent();
    void spectatorsAndTeams();
    void lock_data();
    void lock();
    void modsAndModesSeen();
    void batches_data();
    void batches();
    void rowAnsweredTwiceInABatch();
    void runningCounts();
    void orderFollowsEveryBatch_data();
    void orderFollowsEveryBatch();
    void longListCatchesUp();
};

void BrowserModelTest::columns()
{
    // The default order is most players first, so the rows shown are bravo, Charlie, Alpha, delta
    // and then the two without an answer. The row numbers below depend on this.
    ListFixture f;
    QStringList headers;
    for (int column = 0; column < ServerListModel::ColumnCount; ++column)
        headers << f.model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers,
             QStringList({u"Server"_qs, u"Address"_qs, u"Map"_qs, u"Players"_qs, u"Ping (ms)"_qs,
                          u"Spectators"_qs, u"Mod"_qs, u"Mode"_qs, u"Lock"_qs, u"Friends"_qs}));
    QCOMPARE(f.cells(0),
             QStringList({u"bravo"_qs, u"127.0.0.1:27002"_qs, u"e1m1"_qs, u"8/8"_qs, u"20"_qs,
                          u"0"_qs, u"qw"_qs, QString(), QString(), QString()}));
    // mid() takes the cells from Mod to the last column, here mod, mode, lock and friends. The
    // lock cell is empty although Alpha has needpass 1, as the lock is shown by an icon and not by
    // text.
    QCOMPARE(f.cells(2).mid(ServerListModel::Mod),
             QStringList({u"fortress"_qs, u"ffa"_qs, QString(), QString()}));  // Alpha
    QCOMPARE(f.cells(1).at(ServerListModel::Spectators), u"1"_qs);             // Charlie
    QCOMPARE(f.cells(4).at(ServerListModel::Spectators), QString());           // no answer
}

void BrowserModelTest::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("expected");

    // Servers 1 and 3 both have 3 players, with pings of 40 and 10, so 3 comes first. The row
    // below turns the player counts round but keeps 3 before 1: the tie on ping does not follow
    // the direction of the sort.
    QTest::newRow("most players first, lower ping first among equals")
        << int(ServerListModel::Players) << Qt::DescendingOrder << u"231645"_qs;
    QTest::newRow("fewest players first")
        << int(ServerListModel::Players) << Qt::AscendingOrder << u"631245"_qs;
    QTest::newRow("ping as a number, lowest first")
        << int(ServerListModel::Ping) << Qt::AscendingOrder << u"321645"_qs;
    // Turning the order round moves only the servers that answered: pings of 100, 40, 20 and 10
    // give 6123. Servers 4 and 5 have no ping and stay at the end in both directions.
    QTest::newRow("ping, highest first")
        << int(ServerListModel::Ping) << Qt::DescendingOrder << u"612345"_qs;
    QTest::newRow("name ignoring case")
        << int(ServerListModel::Name) << Qt::AscendingOrder << u"123645"_qs;
    QTest::newRow("name backwards")
        << int(ServerListModel::Name) << Qt::DescendingOrder << u"632145"_qs;
    QTest::newRow("most spectators first, equals as they came")
        << int(ServerListModel::Spectators) << Qt::DescendingOrder << u"163245"_qs;
    QTest::newRow("fewest spectators first")
        << int(ServerListModel::Spectators) << Qt::AscendingOrder << u"231645"_qs;
    QTest::newRow("mod as text") << int(ServerListModel::Mod) << Qt::AscendingOrder << u"612345"_qs;
    // Servers 2 and 3 both show qw. They keep the order 2, 3 in both directions, so a descending
    // sort is not the ascending one read backwards.
    QTest::newRow("mod backwards, equals as they came")
        << int(ServerListModel::Mod) << Qt::DescendingOrder << u"231645"_qs;
    // Bravo has no mode and sorts as empty text, ahead of 2on2, ctf and ffa. The two silent
    // servers have none either but still go last.
    QTest::newRow("mode as text, none first")
        << int(ServerListModel::Mode) << Qt::AscendingOrder << u"236145"_qs;
    // The lock does not sort by the needpass number. Server 6 needs a password for both, then
    // comes server 1 with needpass 1 for players, then server 3 with needpass 2 for spectators
    // only, and last the open server 2.
    QTest::newRow("locked first") << int(ServerListModel::Lock) << Qt::DescendingOrder
                                  << u"613245"_qs;
    QTest::newRow("open first") << int(ServerListModel::Lock) << Qt::AscendingOrder << u"231645"_qs;
}

// Sorted after the rows came, and with the order set before they came
// however they came.
void BrowserModelTest::sorting()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    ListFixture f;
    // The fixture starts in its default order with the rows already in, so this call sorts a
    // filled list again. The loop below covers the other case, where the order is in place before
    // the first row.
    f.filter.sort(column, order);
    QTEST(shownOrder(f.filter), "expected");
    for (const Feed how : kFeeds) {
        ListFixture arriving(sampleRows(), how, column, order);
        QTEST(shownOrder(arriving.filter), "expected");
    }
}

void BrowserModelTest::filters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hideEmpty");
    QTest::addColumn<bool>("hideFull");
    QTest::addColumn<int>("maxPing");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << QString() << false << false << 0 << u"231645"_qs;
    QTest::newRow("name, other case") << u"ALPHA"_qs << false << false << 0 << u"1"_qs;
    QTest::newRow("map") << u"dm"_qs << false << false << 0 << u"316"_qs;
    QTest::newRow("address of a silent server")
        << u"0.1:27005"_qs << false << false << 0 << u"5"_qs;
    QTest::newRow("a player's name") << u"sarge"_qs << false << false << 0 << u"3"_qs;
    QTest::newRow("nothing matches") << u"zzz"_qs << false << false << 0 << QString();
    // Server 6 has 0 players, and servers 4 and 5 gave no count at all. All three go, which leaves
    // 2, 3 and 1.
    QTest::newRow("hide empty drops the silent too")
        << QString() << true << false << 0 << u"231"_qs;
    QTest::newRow("hide full") << QString() << false << true << 0 << u"31645"_qs;
    // Bravo's ping is exactly 20 and it stays, while servers 1 and 6 are above the limit. The
    // silent servers have no ping to compare and are dropped. A maximum of 0, as in the other
    // rows, means no limit.
    QTest::newRow("maximum ping, inclusive") << QString() << false << false << 20 << u"23"_qs;
    // Each filter takes out a server here: bravo is full with 8 of 8, delta is empty and over 50
    // ms, and the silent ones fall to hide empty. Alpha and Charlie both contain an "a" and
    // remain.
    QTest::newRow("all at once") << u"a"_qs << true << true << 50 << u"31"_qs;
}

void BrowserModelTest::traitFilters_data()
{
    QTest::addColumn<QByteArray>("mod");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("noPassword");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("needpass");
    QTest::addColumn<bool>("passes");
    // The server: mod ktx, mode 2on2, and the needpass given.
    QTest::newRow("none set lets the silent through")
        << QByteArray() << QByteArray() << false << false << 0 << true;
    QTest::newRow("the mod") << QByteArray("ktx") << QByteArray() << false << true << 0 << true;
    QTest::newRow("another mod") << QByteArray("ctf") << QByteArray() << false << true << 0
                                 << false;
    // The mod is compared byte for byte, unlike the search text, which ignores case.
    QTest::newRow("the mod in another case")
        << QByteArray("KTX") << QByteArray() << false << true << 0 << false;
    QTest::newRow("the mode") << QByteArray() << QByteArray("2on2") << false << true << 0 << true;
    QTest::newRow("another mode") << QByteArray() << QByteArray("ffa") << false << true << 0
                                  << false;
    QTest::newRow("mod and mode") << QByteArray("ktx") << QByteArray("2on2") << false << true << 0
                                  << true;
    QTest::newRow("mod but not mode")
        << QByteArray("ktx") << QByteArray("1on1") << false << true << 0 << false;
    QTest::newRow("no password: open") << QByteArray() << QByteArray() << true << true << 0 << true;
    QTest::newRow("no password: players locked out")
        << QByteArray() << QByteArray() << true << true << 1 << false;
    // needpass 2 sets only the spectators' bit. Players can still join without a password, so the
    // filter lets the server through.
    QTest::newRow("no password: only spectators need one")
        << QByteArray() << QByteArray() << true << true << 2 << true;
    QTest::newRow("a filter set hides the silent")
        << QByteArray() << QByteArray() << true << false << 0 << false;
    // The mod qw is what an answering server without a gamedir shows. A silent server must not be
    // taken for one just because it names no gamedir either.
    QTest::newRow("a mod set hides the silent")
        << QByteArray("qw") << QByteArray() << false << false << 0 << false;
}

void BrowserModelTest::traitFilters()
{
    QFETCH(QByteArray, mod);
    QFETCH(QByteArray, mode);
    QFETCH(bool, noPassword);
    QFETCH(bool, answered);
    QFETCH(int, needpass);
    // The lowest bit of needpass locks players out and the next one spectators, so 1 gives (true,
    // false) and 2 gives (false, true). The values are set by position and have to follow the
    // order of the fields in ServerTraits.
    ServerTraits traits{"ktx", "2on2", {(needpass & 1) != 0, (needpass & 2) != 0}};
    // A server that gave no answer has no traits, so the check gets empty ones together with
    // answered as false.
    if (!answered)
        traits = {};
    QTEST(passesTraits({mod, mode, noPassword}, answered, traits), "passes");
}

// The proxy's rows follow the mod, mode and password filters, set before
// or after the rows came, alone and with the others.
void BrowserModelTest::traitFiltersHookedIn()
{
    ListFixture f;
    f.filter.setMod("fortress");
    QCOMPARE(shownOrder(f.filter), u"1"_qs);
    f.filter.setMod("qw");
    // Neither bravo nor Charlie names a gamedir, and both count as qw. The silent servers stay
    // hidden.
    QCOMPARE(shownOrder(f.filter), u"23"_qs);
    f.filter.setMode("2on2");
    QCOMPARE(shownOrder(f.filter), u"3"_qs);
    // An empty value switches a filter off. Both are cleared so that the next result comes from
    // the password filter alone: server 2 is open, server 3 asks only spectators, and servers 1
    // and 6 ask players.
    f.filter.setMod({});
    f.filter.setMode({});
    f.filter.setNoPassword(true);
    QCOMPARE(shownOrder(f.filter), u"23"_qs);
    f.filter.setText(u"bravo"_qs);
    QCOMPARE(shownOrder(f.filter), u"2"_qs);

    ListFixture arriving(Rows{});
    // The waiting rows are hidden by this filter when they are listed, so server 6 has to come
    // into view when its row changes, not when it is inserted. Clearing the filter must then bring
    // back all six in the sorted order.
    arriving.filter.setMode("ctf");
    feed(arriving.model, sampleRows(), Feed::ListedThenAnswered);
    QCOMPARE(shownOrder(arriving.filter), u"6"_qs);
    arriving.filter.setMode({});
    QCOMPARE(shownOrder(arriving.filter), u"231645"_qs);
}

void BrowserModelTest::filters()
{
    QFETCH(QString, text);
    QFETCH(bool, hideEmpty);
    QFETCH(bool, hideFull);
    QFETCH(int, maxPing);
    ListFixture f;
    f.filter.setText(text);
    f.filter.setHideEmpty(hideEmpty);
    f.filter.setHideFull(hideFull);
    f.filter.setMaxPingMs(maxPing);
    QTEST(shownOrder(f.filter), "expected");
    // The filters set first, the rows coming after.
    for (const Feed how : kFeeds) {
        // Here rows come in while the filters are already set, so each one is tested on arrival.
        // The result has to match that of setting the filters over a filled list.
        ListFixture arriving(Rows{});
        arriving.filter.setText(text);
        arriving.filter.setHideEmpty(hideEmpty);
        arriving.filter.setHideFull(hideFull);
        arriving.filter.setMaxPingMs(maxPing);
        feed(arriving.model, sampleRows(), how);
        QTEST(shownOrder(arriving.filter), "expected");
    }
}

void BrowserModelTest::rowsArriveOneByOne()
{
    ListFixture f(Rows{});
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    // Each call stands for one reply of a master server. The spy on rowsInserted shows that the
    // repeated address below adds no row, and no empty insertion is signalled for it.
    f.model.list({u"127.0.0.1:27001"_qs});
    f.model.list({u"127.0.0.1:27002"_qs});
    f.model.list({u"127.0.0.1:27001"_qs});  // a second master naming it adds nothing
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(f.cells(0), unansweredCells(u"waiting"_qs, u"127.0.0.1:27001"_qs));

    // An answer fills its row in place, and the order follows it.
    f.model.update({answeredRow(u"127.0.0.1:27002"_qs, "late", "dm3", 2, 8, 30)});
    // The count of insertions stays at 2 because the row is looked up by address and overwritten.
    // Server 2 now has 2 players and moves ahead of server 1, which is still waiting.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(shownOrder(f.filter), u"21"_qs);
    f.model.update({answeredRow(u"127.0.0.1:27001"_qs, "first", "dm2", 5, 8, 30)});
    QCOMPARE(shownOrder(f.filter), u"12"_qs);
    // A server asked again replaces its row.
    f.model.update({failedRow(u"127.0.0.1:27001"_qs, ServerRow::State::NoAnswer)});
    QCOMPARE(shownOrder(f.filter), u"21"_qs);
    QCOMPARE(f.model.rowCount(), 2);
    // Only server 2 counts now, with its 2 players. The 5 players of server 1 must go from the
    // total when its answer is replaced by a failure.
    QCOMPARE(f.model.answeredCount(), 1);
    QCOMPARE(f.model.playerCount(), 2);
    // Server text with markup stays text.
    f.model.update({answeredRow(u"127.0.0.1:27003"_qs, "<b>bold</b>", "dm3", 1, 8, 30)});
    QCOMPARE(f.model.index(f.model.rowOf(u"127.0.0.1:27003"_qs), 0).data().toString(),
             u"<b>bold</b>"_qs);
    QVERIFY(!f.model.index(2, 0).data(Qt::ToolTipRole).isValid());
}

void BrowserModelTest::serversWithoutReplyAreGrey_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("shown");
    QTest::newRow("silent") << int(ServerRow::State::NoAnswer) << u"no answer"_qs;
    QTest::newRow("garbage") << int(ServerRow::State::NotStatus) << u"no status reply"_qs;
}

void BrowserModelTest::serversWithoutReplyAreGrey()
{
    QFETCH(int, state);
    // The enum travels through the table as an int and is turned back here. The answered server in
    // row 0 is the counterpart: it must give no colour of its own, so that the view draws it in
    // its usual one.
    ListFixture f({answeredRow(u"127.0.0.1:27001"_qs, "Alpha", "dm2", 3, 16, 40),
                   failedRow(u"127.0.0.1:27002"_qs, ServerRow::State(state))});
    const QModelIndex silent = f.model.index(1, ServerListModel::Name);
    QTEST(silent.data().toString(), "shown");
    QCOMPARE(f.model.index(1, ServerListModel::Players).data().toString(), QString());
    const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
    for (int column = 0; column < ServerListModel::ColumnCount; ++column)
        QCOMPARE(f.model.index(1, column).data(Qt::ForegroundRole).value<QColor>(), grey);
    QVERIFY(!f.model.index(0, 0).data(Qt::ForegroundRole).isValid());
}

void BrowserModelTest::readingToggled()
{
    ListFixture f(
        {answeredRow(u"127.0.0.1:27001"_qs, kGameHostname, "dm\x94", 1, 8, 30, {player(kPlayer)}),
         answeredRow(u"127.0.0.1:27002"_qs, "plain", "e1m1", 1, 8, 30)});
    // The player list turns bytes into text through this function, which asks the server model
    // each time and so follows its reading. It holds a reference to f, so f has to outlive the
    // player list.
    PlayerListModel players([&](const QByteArray& bytes) { return f.model.readText(bytes); });
    players.setPlayers(f.model.row(0)->playerList);
    // The search runs over the text as it is read at the moment. In the code page's reading the
    // host name has no "[qw]" in it, so nothing is shown until the reading changes.
    f.filter.setText(u"[qw]"_qs);
    QCOMPARE(shownOrder(f.filter), QString());
    QCOMPARE(f.model.index(0, ServerListModel::Name).data().toString(), kGameHostnameCodePage);

    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    f.model.setTextReading(TextReading::QuakeWorld);  // the filter follows by itself
    // The player list is not connected to the server model here, so it has to be told that the
    // same bytes now read differently.
    players.reread();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(f.model.index(0, ServerListModel::Name).data().toString(), kGameHostnameRead);
    QCOMPARE(f.model.index(0, ServerListModel::Map).data().toString(), u"dm2"_qs);
    QCOMPARE(players.index(0, PlayerListModel::Name).data().toString(), u"[the]\u2022NeW"_qs);
    QCOMPARE(shownOrder(f.filter), u"1"_qs);
    f.filter.setText(u"\u2022new"_qs);  // a player's name in the game's reading
    QCOMPARE(shownOrder(f.filter), u"1"_qs);

    f.model.setTextReading(TextReading::CodePage);
    QCOMPARE(f.model.index(0, ServerListModel::Map).data().toString(), u"dm\u201d"_qs);
}

void BrowserModelTest::ownServers()
{
    ListFixture f({answeredRow(u"127.0.0.1:27001"_qs, "Alpha", "dm2", 3, 16, 40)});
    // The first address is already in the list and only gets marked as the user's own. The second
    // is new and adds a row, which makes two rows and not three.
    f.model.setOwnAddresses({u"127.0.0.1:27001"_qs, u"localhost:27500"_qs});
    QCOMPARE(f.model.rowCount(), 2);
    // Not yet asked: hidden until the box shows the user's own servers.
    QCOMPARE(shownOrder(f.filter), u"1"_qs);
    f.filter.setShowOwn(true);
    // The last digit of localhost:27500 is 0, so "10" is the answered server followed by the one
    // still waiting.
    QCOMPARE(shownOrder(f.filter), u"10"_qs);
    QVERIFY(f.model.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(f.model.index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // A refresh starts from the masters again but keeps the user's own.
    f.model.clear();
    // Both servers are the user's own, so both rows stay, but the answer is gone: the name cell is
    // back to "waiting".
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(f.model.index(0, ServerListModel::Name).data().toString(), u"waiting"_qs);
    f.model.setOwnAddresses({});
    f.filter.setShowOwn(false);
    QCOMPARE(shownOrder(f.filter), QString());
    QVERIFY(!f.model.index(0, 0).data(Qt::FontRole).isValid());
}

void BrowserModelTest::maximumAsTheMainWindowShowsIt_data()
{
    QTest::addColumn<QByteArray>("maxclients");  // null: the reply names none
    QTest::addColumn<QString>("shown");

    QTest::newRow("a number") << QByteArray("16") << u"5/16"_qs;
    QTest::newRow("negative") << QByteArray("-1") << u"5/??"_qs;
    QTest::newRow("letters") << QByteArray("abc") << u"5/??"_qs;
    QTest::newRow("digits and letters") << QByteArray("16x") << u"5/??"_qs;
    QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << u"5/??"_qs;
    QTest::newRow("not named") << QByteArray() << u"5/??"_qs;
}

// The players cell reads as the main window's totals; the row sorts by its
// players among the others, and a maximum not known never makes it full.
void BrowserModelTest::maximumAsTheMainWindowShowsIt()
{
    QFETCH(QByteArray, maxclients);
    // A null array, and not merely an empty one, stands for a reply without the key. QByteArray()
    // in the table is null, so that case leaves maxclients out of the reply.
    const QByteArray settings =
        maxclients.isNull() ? "\\hostname\\odd" : "\\hostname\\odd\\maxclients\\" + maxclients;
    Rows rows = sampleRows();
    rows.push_back(answerRow(u"127.0.0.1:27007"_qs, kHeader + settings + "\n" + playerLines(5)));
    ListFixture f(rows);
    QTEST(f.model.index(f.model.rowOf(u"127.0.0.1:27007"_qs), ServerListModel::Players)
              .data()
              .toString(),
          "shown");
    QCOMPARE(shownOrder(f.filter), u"2731645"_qs);
    f.filter.setHideFull(true);
    QCOMPARE(shownOrder(f.filter), u"731645"_qs);
}

// Numbers a player's line did not give as numbers show as nothing, in the
// list and to a screen reader.
void BrowserModelTest::playerNumbersTheServerSent()
{
    const ServerRow row =
        answerRow(u"127.0.0.1:27001"_qs,
                  kHeader + "\\maxclients\\8\n1 x 99999999999 9 \"a\" \"b\" 4 4294967296\n");
    QCOMPARE(row.playerList.size(), std::size_t(1));
    PlayerListModel players([](const QByteArray& bytes) { return QString::fromLatin1(bytes); });
    players.setPlayers(row.playerList);
    const auto cell = [&](int column, int role = Qt::DisplayRole) {
        return players.index(0, column).data(role);
    };
    QCOMPARE(cell(PlayerListModel::Name).toString(), u"a"_qs);
    QVERIFY(!cell(PlayerListModel::Frags).isValid());
    QVERIFY(!cell(PlayerListModel::Time).isValid());
    QCOMPARE(cell(PlayerListModel::Ping).toInt(), 9);
    QVERIFY(cell(PlayerListModel::Top, Qt::DecorationRole).isValid());
    QVERIFY(!cell(PlayerListModel::Bottom).isValid());
    QVERIFY(!cell(PlayerListModel::Bottom, Qt::DecorationRole).isValid());
    QCOMPARE(cell(PlayerListModel::Bottom, Qt::AccessibleTextRole).toString(), QString());
}

// Asked for spectators: each player's team, the spectators marked (their
// names without the server's mark, their ping without the server's minus),
// greyed and counted apart.
void BrowserModelTest::spectatorsAndTeams()
{
    // The second line is a spectator: the name starts with a mark and the ping is negative. It has
    // to show as "watcher" with a ping of 30, and "(spectator)" takes the place of its frags of
    // -9999.
    const QByteArray lines = "1 5 3 20 \"Ranger\" \"base\" 4 4 \"red\"\n"
                             "2 -9999 3 -30 \"\\s\\watcher\" \"\" 0 0 \"blue\"\n"
                             "3 2 3 25 \"Sarge\" \"base\" 13 13 \"\"\n";
    ListFixture f({answerRow(u"127.0.0.1:27001"_qs, kHeader + "\\maxclients\\4\n" + lines,
                             Spectators::Asked)});
    // Three lines came in, but the spectator counts only in its own column. The players cell and
    // the running total both say 2.
    QCOMPARE(f.cells(0).at(ServerListModel::Players), u"2/4"_qs);
    QCOMPARE(f.cells(0).at(ServerListModel::Spectators), u"1"_qs);
    QCOMPARE(f.model.playerCount(), 2);
    PlayerListModel players([&](const QByteArray& bytes) { return f.model.readText(bytes); });
    players.setPlayers(f.model.row(0)->playerList);
    QStringList shown;
    for (int row = 0; row < players.rowCount(); ++row)
        shown << players.index(row, PlayerListModel::Name).data().toString() + u'|'
                     + players.index(row, PlayerListModel::Team).data().toString() + u'|'
                     + players.index(row, PlayerListModel::Frags).data().toString() + u'|'
                     + players.index(row, PlayerListModel::Ping).data().toString();
    QCOMPARE(shown, QStringList({u"Ranger|red|5|20"_qs, u"watcher|blue|(spectator)|30"_qs,
                                 u"Sarge||2|25"_qs}));
    QCOMPARE(players.headerData(PlayerListModel::Team, Qt::Horizontal, Qt::DisplayRole),
             QVariant(u"Team"_qs));
    QVERIFY(players.index(1, PlayerListModel::Name).data(Qt::ForegroundRole).isValid());
    QVERIFY(!players.index(0, PlayerListModel::Name).data(Qt::ForegroundRole).isValid());
}

void BrowserModelTest::lock_data()
{
    QTest::addColumn<QByteArray>("needpass");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QString>("text");  // the tooltip and what a reader hears
    QTest::newRow("players") << QByteArray("1") << true << u"Password to play"_qs;
    QTest::newRow("both") << QByteArray("3") << true << u"Password to play and to watch"_qs;
    // Someone who wants to play can join such a server freely, so the lock icon is left out, while
    // the tooltip still tells of the password to watch.
    QTest::newRow("spectators alone: no lock")
        << QByteArray("2") << false << u"Password to watch"_qs;
    QTest::newRow("another bit: nothing") << QByteArray("4") << false << QString();
    QTest::newRow("not a number: nothing") << QByteArray("on") << false << QString();
}

void BrowserModelTest::lock()
{
    QFETCH(QByteArray, needpass);
    ServerRow row = answeredRow(address(1), "a", "dm2", 1, 8, 10);
    row.settings = {{"needpass", needpass}};
    ListFixture f({row});
    const QModelIndex cell = f.model.index(0, ServerListModel::Lock);
    // A missing icon and a null icon both come out as null after value<QIcon>(), so the check does
    // not depend on which of the two the model returns.
    QTEST(!cell.data(Qt::DecorationRole).value<QIcon>().isNull(), "icon");
    QTEST(cell.data(Qt::ToolTipRole).toString(), "text");
    QTEST(cell.data(Qt::AccessibleTextRole).toString(), "text");
    QCOMPARE(cell.data().toString(), QString());
}

// The filters' lists: the mods and modes of the servers that answer now,
// as rows come, change and go.
void BrowserModelTest::modsAndModesSeen()
{
    const auto row = [](int port, const QByteArray& gamedir, const QByteArray& mode) {
        ServerRow server = answeredRow(address(port), "s", "dm2", 1, 8, 10);
        server.settings = {{"*gamedir", gamedir}, {"mode", mode}};
        return server;
    };
    using Values = QList<QByteArray>;
    ServerListModel model;
    model.list(addresses({1, 2, 3}));
    QCOMPARE(model.modsSeen(), Values());
    // The third server names neither mod nor mode. It counts as qw but adds nothing to the modes,
    // which is why no empty entry is expected. Each list holds a value once and is sorted.
    model.update({row(1, "qw", "2on2"), row(2, "fortress", "2on2"), row(3, "", "")});
    QCOMPARE(model.modsSeen(), Values({"fortress", "qw"}));
    QCOMPARE(model.modesSeen(), Values({"2on2"}));
    // Server 1 stops answering and server 2 changes its mod and mode. The value qw stays because
    // server 3 still counts as qw; 2on2 goes because both servers that had it are gone from the
    // count.
    model.update({row(2, "ctf", "ctf"), failedRow(address(1), ServerRow::State::NoAnswer)});
    QCOMPARE(model.modsSeen(), Values({"ctf", "qw"}));
    QCOMPARE(model.modesSeen(), Values({"ctf"}));
    model.clear();
    QCOMPARE(model.modsSeen(), Values());
    QCOMPARE(model.modesSeen(), Values());
}

// The text kept for sorting and the filter is the text shown, case-folded,
// in the reading chosen; the order and the filter follow a new reading.
void BrowserModelTest::foldedTextFollowsReading()
{
    // The string holds all 256 byte values in order, so one name covers the whole table of a
    // reading. It begins with a zero byte, so its length has to be passed on wherever it is used.
    QByteArray everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += char(byte);
    // In the game's reading byte 0 is a dot (after '!') and 0x12 the digit 0.
    ListFixture f({answeredRow(address(1), everyByte,
                               "\x12"
                               "dm",
                               1, 8, 30, {player(everyByte)}),
                   answeredRow(address(2), "!a", "dm", 1, 8, 20)},
                  Feed::OneBatch, ServerListModel::Name, Qt::AscendingOrder);
    f.filter.setText(u"0DM"_qs);
    const std::string_view bytes(everyByte.constData(), std::size_t(everyByte.size()));
    // The game's reading comes up twice, so the kept text is made again in both directions. The
    // loop also has to end on it, because the first order checked afterwards is the one for that
    // reading.
    for (const TextReading reading :
         {TextReading::QuakeWorld, TextReading::CodePage, TextReading::QuakeWorld}) {
        f.model.setTextReading(reading);
        const QString name = readServerText(bytes, reading).toCaseFolded();
        QCOMPARE(f.model.foldedColumn(0, ServerListModel::Name).toString(), name);
        QVERIFY(f.model.searchText(0).endsWith(u'\n' + name));  // the player
        const bool game = reading == TextReading::QuakeWorld;
        QCOMPARE(shownOrder(f.filter), game ? u"1"_qs : QString());
    }
    f.filter.setText(QString());
    // In the game's reading the name of server 1 begins with a dot, which sorts after the "!" of
    // server 2. In the code page's reading it begins with a control character, which sorts before
    // it, so the order turns round.
    QCOMPARE(shownOrder(f.filter), u"21"_qs);
    f.model.setTextReading(TextReading::CodePage);
    QCOMPARE(shownOrder(f.filter), u"12"_qs);
}

// Rows written again and again: what is left behind is dropped now and
// then, and every row keeps its text and its parts.
void BrowserModelTest::foldedTextsWrittenAgain()
{
    FoldedTexts texts;
    const auto write = [&texts](std::size_t row, int round) {
        const QString name = u"server %1 round %2"_qs.arg(row).arg(round);
        const QString text =
            name + u"\n127.0.0.1:2700"_qs + QString::number(row) + u"\ndm2\nsarge"_qs;
        const qsizetype addressAt = name.size() + 1;
        // The offsets say where the address and the map start and where the map ends. The address
        // is always 15 characters, so with its line break the map starts 16 later, which holds
        // only for row numbers of one digit. "server 1 round 4999" has 19 characters, giving 20,
        // 36 and 39.
        texts.set(row, text, addressAt, addressAt + 16, addressAt + 16 + 3);
    };
    const std::size_t rows = 3;
    for (int round = 0; round < 5000; ++round)
        for (std::size_t row = 0; row < rows; ++row)
            if (round == 0 || row == 1 || round % 1000 == 0)
                write(row, round);
    qsizetype inUse = 0;
    for (std::size_t row = 0; row < rows; ++row)
        inUse += texts.text(row).size();
    // Row 1 alone writes over 220,000 characters, while the three texts in use at the end have 45
    // each, or 135 together. The store may therefore hold at most 270 characters plus the
    // constant.
    QVERIFY(texts.size() <= 2 * inUse + FoldedTexts::kLeftBehindAtLeast);
    for (std::size_t row = 0; row < rows; ++row) {
        // These are the last rounds in which each row was written: 4999 for row 1, and 4000 for
        // the others.
        const int round = row == 1 ? 4999 : 4000;
        QCOMPARE(texts.name(row).toString(), u"server %1 round %2"_qs.arg(row).arg(round));
        QCOMPARE(texts.address(row).toString(), u"127.0.0.1:2700"_qs + QString::number(row));
        QCOMPARE(texts.map(row).toString(), u"dm2"_qs);
        QVERIFY(texts.text(row).endsWith(u"\nsarge"_qs));
    }
    texts.clear();
    write(0, 1);
    QCOMPARE(texts.name(0).toString(), u"server 0 round 1"_qs);
}

void BrowserModelTest::batches_data()
{
    QTest::addColumn<QList<int>>("known");  // listed first, in one batch
    QTest::addColumn<bool>("answers");      // the batch: answers, else a listing
    QTest::addColumn<QList<int>>("batch");
    QTest::addColumn<QString>("inserted");  // the rows each rowsInserted reported
    QTest::addColumn<QString>("changed");   // the rows each dataChanged reported
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("layouts");  // of the proxy: none where the rows just come last

    // Past a quarter of the list changed, the order is made again whole;
    // below, the changed rows are merged in.
    const QList<int> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    QList<int> twenty(20);
    std::iota(twenty.begin(), twenty.end(), 1);
    QTest::newRow("new servers listed into an empty list")
        << QList<int>{} << false << QList<int>{1, 2, 3} << u"0-2"_qs << QString() << 3 << 0;
    QTest::newRow("new servers listed: one insertion, last")
        << eight << false << QList<int>{9, 10} << u"8-9"_qs << QString() << 10 << 0;
    QTest::newRow("named twice in a batch and again by a second master")
        << eight << false << QList<int>{9, 1, 9, 10} << u"8-9"_qs << QString() << 10 << 0;
    // Servers 5, 2, 3 and 6 sit in rows 4, 1, 2 and 5. Rows next to each other are joined whatever
    // the order of the batch, which gives 1-2 and 4-5. Four of twenty rows is under a quarter.
    QTest::newRow("answers of known servers: a range a run of rows")
        << twenty << true << QList<int>{5, 2, 3, 6} << QString() << u"1-2,4-5"_qs << 20 << 1;
    QTest::newRow("answers of new and known servers")
        << twenty << true << QList<int>{27, 2, 28} << u"20-21"_qs << u"1"_qs << 22 << 1;
    // The batch names server 9 twice, but only one row is inserted, and its second answer is not
    // reported as a change. With row 0 that makes 2 of 9 rows, just under a quarter.
    QTest::newRow("a new server answered twice: one row")
        << eight << true << QList<int>{9, 1, 9} << u"8"_qs << u"0"_qs << 9 << 1;
    // Three changed rows and one new one make 4 of 9, past a quarter. The proxy still reports a
    // single change of layout, the same as when rows are merged in.
    QTest::newRow("many answers: the order made again")
        << eight << true << QList<int>{1, 2, 3, 9} << u"8"_qs << u"0-2"_qs << 9 << 1;
}

void BrowserModelTest::batches()
{
    QFETCH(QList<int>, known);
    QFETCH(bool, answers);
    QFETCH(QList<int>, batch);
    ListFixture f(Rows{});
    // The known servers are listed before the spies are set up, so only the signals of the batch
    // under test are counted.
    if (!known.isEmpty())
        f.model.list(addresses(known));
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    QSignalSpy done(&f.model, &ServerListModel::changesDone);
    QSignalSpy layouts(&f.filter, &QAbstractItemModel::layoutChanged);
    if (answers) {
        Rows rows;
        for (const int port : batch)
            rows.push_back(answeredRow(address(port), "s", "dm2", port, 16, 10 * port));
        f.model.update(rows);
    } else {
        f.model.list(addresses(batch));
    }
    QTEST(rowRanges(inserted), "inserted");
    QTEST(rowRanges(changed), "changed");
    for (const QList<QVariant>& call : changed) {
        // A change covers the whole width of its rows, since an answer can alter every cell.
        QCOMPARE(call.at(0).toModelIndex().column(), 0);
        QCOMPARE(call.at(1).toModelIndex().column(), ServerListModel::ColumnCount - 1);
    }
    QCOMPARE(done.count(), 1);
    QTEST(int(layouts.count()), "layouts");
    QTEST(f.model.rowCount(), "rows");
    QTEST(f.filter.rowCount(), "rows");
    for (const int port : batch)
        QCOMPARE(f.model.row(f.model.rowOf(address(port)))->answered(), answers);
}

void BrowserModelTest::rowAnsweredTwiceInABatch()
{
    ListFixture f(Rows{});
    f.model.list({address(1)});
    // Within a batch the last entry for an address wins, in both directions: server 2 goes from an
    // answer to none, and server 1 from one answer to another. Server 2 is also new in this batch.
    f.model.update({answeredRow(address(2), "early", "dm2", 2, 8, 30),
                    answeredRow(address(1), "first", "dm2", 5, 8, 40),
                    failedRow(address(2), ServerRow::State::NoAnswer),
                    answeredRow(address(1), "again", "dm3", 7, 8, 20)});
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(f.cells(0), QStringList({u"again"_qs, address(1), u"dm3"_qs, u"7/8"_qs, u"20"_qs,
                                      u"0"_qs, u"qw"_qs, QString(), QString(), QString()}));
    QCOMPARE(f.cells(1), unansweredCells(u"no answer"_qs, address(2)));
    // Only the final answer of server 1 counts, so there are 7 players and not 2 + 5 + 7. Server 2
    // was never passed to list(), but a reply for it makes it listed as well.
    QCOMPARE(totals(f.model), u"1 answered, 7 players, 2 listed, 0 own only"_qs);
}

// The totals are kept as rows change; each step checks them against a
// count over every row.
void BrowserModelTest::runningCounts()
{
    ServerListModel model;
    // Two checks are needed: the first shows that the running totals agree with the rows, the
    // second that the rows themselves are the ones this step should leave.
    const auto expect = [&model](const QString& expected) {
        QCOMPARE(totals(model), countedTotals(model));
        QCOMPARE(totals(model), expected);
    };
    model.list(addresses({1, 2, 3}));
    expect(u"0 answered, 0 players, 3 listed, 0 own only"_qs);
    model.update({answeredRow(address(1), "a", "dm2", 4, 8, 10),
                  answeredRow(address(2), "b", "dm2", 2, 8, 10)});
    expect(u"2 answered, 6 players, 3 listed, 0 own only"_qs);
    // Server 1 takes its 4 players away and server 3 brings 5, so 6 becomes 7 while the number of
    // answers stays at 2.
    model.update({failedRow(address(1), ServerRow::State::NoAnswer),
                  answeredRow(address(3), "c", "dm2", 5, 8, 10)});
    expect(u"2 answered, 7 players, 3 listed, 0 own only"_qs);
    model.update({answeredRow(address(2), "b", "dm2", 1, 8, 10),
                  answeredRow(address(2), "b", "dm2", 3, 8, 10)});
    expect(u"2 answered, 8 players, 3 listed, 0 own only"_qs);
    // Server 3 is already listed and does not count as own only; server 9 is new and does.
    model.setOwnAddresses({address(3), address(9)});
    expect(u"2 answered, 8 players, 3 listed, 1 own only"_qs);
    model.update({answeredRow(address(9), "mine", "dm2", 6, 8, 10)});  // asked on its own
    expect(u"3 answered, 14 players, 4 listed, 0 own only"_qs);
    model.setTextReading(TextReading::QuakeWorld);
    expect(u"3 answered, 14 players, 4 listed, 0 own only"_qs);
    model.clear();  // a refresh: the user's own servers stay, not yet asked
    expect(u"0 answered, 0 players, 0 listed, 2 own only"_qs);
    // Listing server 3 again moves it from own only to listed, which leaves server 9 as the only
    // one that no master has named.
    model.list({address(3)});
    expect(u"0 answered, 0 players, 1 listed, 1 own only"_qs);
    model.setOwnAddresses({});
    expect(u"0 answered, 0 players, 1 listed, 0 own only"_qs);
}

void BrowserModelTest::orderFollowsEveryBatch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    for (int column = 0; column < ServerListModel::ColumnCount; ++column)
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const QString name =
                ServerListModel().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            QTest::addRow("%s %s", qPrintable(name),
                          order == Qt::AscendingOrder ? "ascending" : "descending")
                << column << order;
        }
}

// Batches of answers, listings and answers given again, with many equal
// keys, against the order as it was always made.
void BrowserModelTest::orderFollowsEveryBatch()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    // Several names, maps and mods differ only in case, and some are empty, to make many ties. The
    // numbers given to pick() below must match the sizes of these lists, as the index is not
    // checked.
    const std::vector<QByteArray> names = {"alpha", "Alpha", "bravo", "\x10qw\x11 x", "", "Bravo"};
    const std::vector<QByteArray> maps = {"dm2", "DM2", "e1m1"};
    const std::vector<QByteArray> mods = {"qw", "QW", "fortress", ""};
    const std::vector<QByteArray> modes = {"2on2", "1on1", "", "ffa"};
    // The fixed seed makes a run draw the same numbers each time, so a failure can be repeated.
    std::mt19937 random(27500);
    const auto pick = [&random](int count) { return int(random() % std::uint32_t(count)); };
    ListFixture f(Rows{}, Feed::OneBatch, column, order);
    for (int batch = 0; batch < 80; ++batch) {
        if (batch % 8 == 0) {
            QList<int> listed;
            // The loop runs from pick(30) down to 0 inclusive, so a listing has 1 to 30 servers
            // and is never empty. The ports come from only 150 values, so later batches hit known
            // servers more and more often.
            for (int i = pick(30); i >= 0; --i)
                listed << pick(150);
            f.model.list(addresses(listed));
        } else {
            Rows rows;
            for (int i = pick(25); i >= 0; --i) {
                const int port = pick(150);
                const int kind = pick(10);
                // About one row in ten is a failure. The answered ones have only 4 player counts
                // and 3 pings, so ties on both are common and the order of arrival often has to
                // decide.
                rows.push_back(kind == 0 ? failedRow(address(port), ServerRow::State::NoAnswer)
                                         : answeredRow(address(port), names[std::size_t(pick(6))],
                                                       maps[std::size_t(pick(3))], pick(4), 8,
                                                       10 * pick(3)));
                // The count runs from 0 to 11, so it reaches two digits: sorted as text, 10 would
                // come before 2.
                rows.back().spectators = pick(12);
                rows.back().settings = {{"*gamedir", mods[std::size_t(pick(4))]},
                                        {"mode", modes[std::size_t(pick(4))]},
                                        {"needpass", QByteArray::number(pick(5))}};
            }
            f.model.update(rows);
        }
        // The order is checked after every batch and not just at the end, because merging in a
        // batch builds on the order left by the one before it.
        QCOMPARE(shownAddresses(f.filter), referenceOrder(f.model, column, order));
    }
}

// Past kAtOnceRows the rows shown follow a flood of batches a little
// later; a change of the filters shows at once.
void BrowserModelTest::longListCatchesUp()
{
    // The size follows the constant, so the list stays past the limit if that is changed.
    const int servers = ServerFilter::kAtOnceRows + 1000;
    ListFixture f(Rows{});
    QList<int> ports(servers);
    std::iota(ports.begin(), ports.end(), 0);
    f.model.list(addresses(ports));
    QCOMPARE(f.filter.rowCount(), servers);
    for (int first = 0; first < servers; first += 500) {
        Rows rows;
        for (int port = first; port < std::min(servers, first + 500); ++port)
            rows.push_back(answeredRow(address(port), "s", "dm2", port % 40, 32, port % 97));
        f.model.update(rows);
    }
    const QStringList expected =
        referenceOrder(f.model, ServerListModel::Players, Qt::DescendingOrder);
    // The shown order may still lag behind at this point, so this waits for it while letting the
    // event loop run. The expected order comes from the model itself, which is already up to date.
    QTRY_COMPARE(shownAddresses(f.filter), expected);
    f.filter.setHideEmpty(true);
    // Empty servers are those whose port divides by 40, port 0 among them, so the division has to
    // round up: 100 servers would have three of them, 0, 40 and 80, which is 100 / 40 + 1. A plain
    // compare is used because the filter must take effect at once.
    QCOMPARE(f.filter.rowCount(), servers - servers / 40 - (servers % 40 ? 1 : 0));
    // Sorted by most players, the empty servers are all at the end, so hiding them leaves exactly
    // the first part of the order already checked.
    QCOMPARE(shownAddresses(f.filter), expected.first(f.filter.rowCount()));
}

// The test class with its Q_OBJECT is declared in this source file, so the code that moc makes for
// it has to be included here, after the class.
QTEST_MAIN(BrowserModelTest)
#include "tst_browser_model.moc"
