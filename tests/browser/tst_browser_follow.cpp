// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The rows the browser shows as batches come: after every batch the same
// rows, in the same order, as a plain sort and filter of the whole list
// gives, with the selection and every persistent index kept with its row.
#include "browser/Reference.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "serverlist/Rows.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QtTest>

namespace {

using Rows = std::vector<ServerRow>;

constexpr int kMaxPlayers = 8;

// The filters as the test last set them.
struct Filters {
    QString text;
    bool hideEmpty = false;
    bool hideFull = false;
    int maxPingMs = 0;
    bool showOwn = false;
};

// Whether the row should be shown, from what the list shows of it.
bool passes(const ServerListModel& model, int row, const Filters& filters)
{
    const ServerRow& server = *model.row(row);
    if (!model.isListed(row) && !(server.own && filters.showOwn))
        return false;
    const bool answered = server.answered();
    if (filters.hideEmpty && (!answered || server.players == 0))
        return false;
    if (filters.hideFull && answered && server.players >= kMaxPlayers)
        return false;
    if (filters.maxPingMs > 0 && (!answered || server.pingMs > filters.maxPingMs))
        return false;
    QString text;
    for (const int column : {ServerListModel::Name, ServerListModel::Address, ServerListModel::Map})
        text += model.index(row, column).data().toString() + u'\n';
    for (const PlayerInfo& player : server.playerList)
        text += model.readText(player.name) + u'\n';
    return text.toCaseFolded().contains(filters.text.toCaseFolded());
}

// Without a sort column the rows keep the order they came in.
QStringList expectedRows(const ServerListModel& model, int column, Qt::SortOrder order,
                         const Filters& filters)
{
    QStringList all;
    if (column >= 0)
        all = referenceOrder(model, column, order);
    else
        for (int row = 0; row < model.rowCount(); ++row)
            all << model.row(row)->address;
    QStringList shown;
    for (const QString& server : all)
        if (passes(model, model.rowOf(server), filters))
            shown << server;
    return shown;
}

// "1-4 7" as 1, 2, 3, 4, 7.
QList<int> portsOf(const QStringList& words)
{
    QList<int> ports;
    for (const QString& word : words) {
        const QStringList range = word.split(u'-');
        for (int port = range.first().toInt(); port <= range.last().toInt(); ++port)
            ports << port;
    }
    return ports;
}

// "3=5/20" or "3=5/20/alpha": port 3 answered with 5 players, a ping of
// 20 ms, named "server" unless named.
ServerRow answerOf(const QString& word)
{
    const QStringList parts = word.split(u'=');
    const QStringList numbers = parts.last().split(u'/');
    const QByteArray name = numbers.size() > 2 ? numbers[2].toLatin1() : QByteArray("server");
    std::vector<PlayerInfo> players;
    for (int i = 0; i < numbers[0].toInt(); ++i)
        players.push_back(player("p" + QByteArray::number(i)));
    return answeredRow(address(parts.first().toInt()), name, "dm2", numbers[0].toInt(), kMaxPlayers,
                       numbers[1].toInt(), players);
}

struct FollowFixture {
    ServerListModel model;
    ServerFilter filter;
    QAbstractItemModelTester tester{&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest};
    QItemSelectionModel selection{&filter};
    Filters filters;
    QString selected;  // the address the test selected, while it is shown
    int column;
    Qt::SortOrder order;

    FollowFixture(int sortColumn, Qt::SortOrder sortOrder) : column(sortColumn), order(sortOrder)
    {
        filter.setSourceModel(&model);
        filter.sort(column, order);
    }

    // One step of a script: a batch of the source, a filter set, a row selected.
    void run(const QString& step)
    {
        QStringList words = step.split(u' ', Qt::SkipEmptyParts);
        const QString verb = words.takeFirst();
        const QString word = words.value(0);
        if (verb == u"list")
            model.list(addresses(portsOf(words)));
        else if (verb == u"answer") {
            Rows rows;
            for (const QString& answer : words)
                rows.push_back(answerOf(answer));
            model.update(rows);
        } else if (verb == u"silent") {
            Rows rows;
            for (const int port : portsOf(words))
                rows.push_back(failedRow(address(port), ServerRow::State::NoAnswer));
            model.update(rows);
        } else if (verb == u"own")
            model.setOwnAddresses(addresses(portsOf(words)));
        else if (verb == u"clear") {
            model.clear();  // a refresh: every index and the selection go
            selected.clear();
        } else if (verb == u"select")
            select(address(word.toInt()));
        else
            setFilter(verb, word);
    }

    void setFilter(const QString& verb, const QString& word)
    {
        const bool on = word == u"on";
        if (verb == u"text")
            filter.setText(filters.text = word);
        else if (verb == u"hide-empty")
            filter.setHideEmpty(filters.hideEmpty = on);
        else if (verb == u"hide-full")
            filter.setHideFull(filters.hideFull = on);
        else if (verb == u"max-ping")
            filter.setMaxPingMs(filters.maxPingMs = word.toInt());
        else if (verb == u"show-own")
            filter.setShowOwn(filters.showOwn = on);
        else
            QFAIL(qPrintable(u"no such step: "_qs + verb));
    }

    void select(const QString& server)
    {
        const QModelIndex shown = filter.mapFromSource(model.index(model.rowOf(server), 0));
        QVERIFY(shown.isValid());
        selection.setCurrentIndex(shown,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selected = server;
    }

    QString shownAt(const QModelIndex& index) const
    {
        return filter.index(index.row(), ServerListModel::Address).data().toString();
    }

    // The selection stays with its server while it is shown, and goes with it.
    void checkSelection(const QStringList& shown)
    {
        if (!shown.contains(selected))
            selected.clear();
        if (selected.isEmpty()) {
            QVERIFY(!selection.currentIndex().isValid());
            QVERIFY(!selection.hasSelection());
            return;
        }
        QCOMPARE(shownAt(selection.currentIndex()), selected);
        const QModelIndexList rows = selection.selectedRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(shownAt(rows.first()), selected);
    }
};

// A persistent index on every cell of column 0 and the last column, with
// the server it stood for.
struct Persistent {
    QList<QPersistentModelIndex> indexes;
    QStringList servers;

    explicit Persistent(const ServerFilter& filter)
    {
        for (int row = 0; row < filter.rowCount(); ++row)
            for (const int column : {0, ServerListModel::ColumnCount - 1}) {
                indexes << QPersistentModelIndex(filter.index(row, column));
                servers << filter.index(row, ServerListModel::Address).data().toString();
            }
    }

    void check(const ServerFilter& filter, const QStringList& shown) const
    {
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPersistentModelIndex& index = indexes[i];
            QCOMPARE(index.isValid(), shown.contains(servers[i]));
            if (index.isValid())
                QCOMPARE(filter.index(index.row(), ServerListModel::Address).data().toString(),
                         servers[i]);
        }
    }
};

struct Order {
    const char* name;
    int column;
    Qt::SortOrder order;
};
const Order kOrders[] = {
    {"players, most first", ServerListModel::Players, Qt::DescendingOrder},
    {"players, fewest first", ServerListModel::Players, Qt::AscendingOrder},
    {"ping, lowest first", ServerListModel::Ping, Qt::AscendingOrder},
    {"name", ServerListModel::Name, Qt::AscendingOrder},
    {"name backwards", ServerListModel::Name, Qt::DescendingOrder},
    {"as they came", -1, Qt::AscendingOrder},
};

// How the proxy reported a change: its rowsInserted, rowsRemoved and layout
// changes, in the order they came.
class ChangeLog : public QObject {
public:
    explicit ChangeLog(QAbstractItemModel& model)
    {
        connect(&model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) {
                    calls << u"inserted %1-%2"_qs.arg(first).arg(last);
                });
        connect(&model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int last) {
                    calls << u"removed %1-%2"_qs.arg(first).arg(last);
                });
        connect(&model, &QAbstractItemModel::layoutChanged, this,
                [this] { calls << u"layout"_qs; });
        connect(&model, &QAbstractItemModel::modelReset, this, [this] { calls << u"reset"_qs; });
    }
    QStringList calls;
};

}  // namespace

class BrowserFollowTest : public QObject {
    Q_OBJECT

private slots:
    void followsBatches_data();
    void followsBatches();
    void listingIsAnInsertionAtTheEnd_data();
    void listingIsAnInsertionAtTheEnd();
    void listingAtScale_data();
    void listingAtScale();
    void longListBehind_data();
    void longListBehind();
};

void BrowserFollowTest::followsBatches_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("steps");

    // Steps: list, answer port=players/ping[/name], silent, own, clear,
    // select, and the filters (text, hide-empty, hide-full, max-ping, show-own).
    const QList<std::pair<const char*, QString>> scripts = {
        {"listed, answered, answered again",
         u"list 1-6; answer 3=5/20 1=2/40; answer 5=5/10 6=0/30/alpha; answer 3=1/20; "
         u"silent 1; list 7-9; answer 8=5/20/Alpha; list 2 10; answer 9=8/5 10=8/5; "
         u"answer 2=5/20 4=5/20/bravo 7=5/20; silent 3 8; answer 11=3/30"_qs},
        {"ties in every column",
         u"list 1-6; answer 1=3/20 2=3/20 3=3/10; answer 4=3/20 5=3/20 6=3/20; "
         u"answer 1=3/20; answer 5=3/10 2=4/20; answer 2=3/20; silent 4 6; list 7 8; "
         u"answer 8=3/20 7=3/20"_qs},
        {"rows leaving and entering the filters",
         u"list 1-6; hide-empty on; answer 1=0/20 2=3/20 3=8/50; answer 1=2/20; "
         u"hide-full on; answer 3=7/50 2=8/20; max-ping 30; answer 3=7/25; silent 2; "
         u"answer 4=1/30 5=1/31; hide-empty off; hide-full off; max-ping 0; text alpha; "
         u"answer 4=1/10/alpha; answer 4=1/10/bravo 6=2/10/ALPHA; list 7; text p1; "
         u"answer 7=2/10; text 127.0.0.1:27007; text"_qs},
        {"the user's own servers",
         u"own 7 8; list 1-3; answer 1=2/20; show-own on; answer 7=2/20; list 8; "
         u"answer 8=4/10; show-own off; own 8; clear; list 1 2; show-own on; "
         u"answer 8=1/10 2=1/20; own"_qs},
        {"the selection kept",
         u"list 1-5; answer 1=1/20 2=2/20; select 1; list 6-9; answer 3=5/20 4=4/20; "
         u"answer 1=9/10; hide-empty on; select 2; answer 2=0/20; hide-empty off; "
         u"select 5; answer 5=3/20 6=1/20; answer 5=1/30; text zzz; text; select 9; "
         u"list 10-12; answer 9=2/20; clear"_qs},
        {"a selected row leaving as another enters",
         u"list 1-4; answer 1=2/20 2=0/20 3=1/20 4=0/30; hide-empty on; select 1; "
         u"answer 1=0/20 2=3/20; select 3; answer 3=0/20 4=1/30"_qs},
    };
    for (const auto& [script, steps] : scripts)
        for (const Order& order : kOrders)
            QTest::addRow("%s, %s", script, order.name)
                << order.column << order.order << steps.split(u"; "_qs);
}

void BrowserFollowTest::followsBatches()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, steps);
    FollowFixture f(column, order);
    for (const QString& step : steps) {
        const Persistent before(f.filter);
        f.run(step);
        if (QTest::currentTestFailed())
            return;
        const QStringList expected = expectedRows(f.model, column, order, f.filters);
        const QStringList shown = shownAddresses(f.filter);
        QVERIFY2(shown == expected, qPrintable(u"after \"%1\": shown %2, expected %3"_qs.arg(
                                        step, shown.join(u' '), expected.join(u' '))));
        if (step != u"clear")
            before.check(f.filter, shown);
        f.checkSelection(shown);
        if (QTest::currentTestFailed())
            return;
    }
}

void BrowserFollowTest::listingIsAnInsertionAtTheEnd_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    for (const Order& order : kOrders)
        QTest::newRow(order.name) << order.column << order.order;
}

// Servers newly listed wait for their answers after every server that
// answered and every server listed before them, in either order: the
// proxy adds them at the end and moves nothing.
void BrowserFollowTest::listingIsAnInsertionAtTheEnd()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    FollowFixture f(column, order);
    for (const char* step : {"list 1-4", "answer 2=3/20 3=0/10", "silent 4", "select 3"})
        f.run(QString::fromLatin1(step));
    ChangeLog log(f.filter);
    f.run(u"list 5-8"_qs);
    f.run(u"list 9 1 2 10"_qs);
    QCOMPARE(log.calls, QStringList({u"inserted 4-7"_qs, u"inserted 8-9"_qs}));
    QCOMPARE(shownAddresses(f.filter), expectedRows(f.model, column, order, f.filters));
    f.checkSelection(shownAddresses(f.filter));
    // An answer that moves a row is one layout change; in the order the
    // rows came it moves none.
    f.run(u"answer 10=9/5"_qs);
    QCOMPARE(log.calls.mid(2), column < 0 ? QStringList() : QStringList({u"layout"_qs}));
}

void BrowserFollowTest::listingAtScale_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::newRow("most players first") << Qt::DescendingOrder;
    QTest::newRow("fewest players first") << Qt::AscendingOrder;
}

// 65,536 servers listed in batches of 2,048 as the engine emits them, a
// few hundred answered early: the later batches, however many the proxy
// handles at once, are only insertions at the end, and the rows shown are
// those of a whole sort.
void BrowserFollowTest::listingAtScale()
{
    QFETCH(Qt::SortOrder, order);
    constexpr int kServers = 65536, kBatch = 2048;
    ServerListModel model;
    ServerFilter filter;
    filter.setSourceModel(&model);
    filter.sort(ServerListModel::Players, order);
    const auto listBatch = [&model](int first) {
        QList<int> ports(kBatch);
        std::iota(ports.begin(), ports.end(), first);
        model.list(addresses(ports));
    };
    listBatch(0);
    Rows answers;
    for (int port = 0; port < kBatch; port += 7)
        answers.push_back(answeredRow(address(port), "s", "dm2", port % 9, 16, port % 50));
    model.update(answers);
    ChangeLog log(filter);
    for (int first = kBatch; first < kServers; first += kBatch)
        listBatch(first);
    QTRY_COMPARE(filter.rowCount(), kServers);
    int next = kBatch;  // each insertion starts where the last one ended
    for (const QString& call : log.calls) {
        const QStringList words = call.split(u' ');
        QCOMPARE(words.first(), u"inserted"_qs);
        const QStringList range = words.last().split(u'-');
        QCOMPARE(range.first().toInt(), next);
        next = range.last().toInt() + 1;
    }
    QCOMPARE(next, kServers);
    QCOMPARE(shownAddresses(filter), referenceOrder(model, ServerListModel::Players, order));
}

void BrowserFollowTest::longListBehind_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("a sort") << u"sort"_qs;
    QTest::newRow("hide full") << u"hide-full on"_qs;
    QTest::newRow("a text") << u"text 127.0.0.1:2700"_qs;
}

// A long list, empty servers hidden, following a flood of answers later:
// a sort or a change of the filters meanwhile handles every answer at once.
void BrowserFollowTest::longListBehind()
{
    QFETCH(QString, step);
    FollowFixture f(ServerListModel::Players, Qt::DescendingOrder);
    const int servers = ServerFilter::kAtOnceRows + 1000;
    f.run(u"list 0-%1"_qs.arg(servers - 1));
    f.run(u"hide-empty on"_qs);
    for (int first = 0; first < servers; first += 500) {
        Rows rows;
        for (int port = first; port < std::min(servers, first + 500); ++port)
            rows.push_back(answerOf(u"%1=%2/%3"_qs.arg(port).arg(port % 9).arg(port % 97)));
        f.model.update(rows);
    }
    QVERIFY(shownAddresses(f.filter) != expectedRows(f.model, f.column, f.order, f.filters));
    if (step == u"sort") {
        f.column = ServerListModel::Ping;
        f.order = Qt::AscendingOrder;
        f.filter.sort(f.column, f.order);
    } else {
        f.run(step);
    }
    QCOMPARE(shownAddresses(f.filter), expectedRows(f.model, f.column, f.order, f.filters));
}

QTEST_MAIN(BrowserFollowTest)
#include "tst_browser_follow.moc"
