// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's server list and its order and filters, without a window.
#include "browser/PlayerListModel.h"
#include "browser/ReplyRow.h"
#include "browser/Rows.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "engine/StatusQuery.h"
#include "support/SampleReply.h"

#include <QPalette>
#include <QtTest>

namespace {

using Rows = std::vector<ServerRow>;

// Two servers with three players each tell the tie on ping apart; the two
// that gave no reply must stay last whatever the order.
Rows sampleRows()
{
    return {
        answeredRow(u"127.0.0.1:27001"_qs, "Alpha", "dm2", 3, 16, 40),
        answeredRow(u"127.0.0.1:27002"_qs, "bravo", "e1m1", 8, 8, 20),
        answeredRow(u"127.0.0.1:27003"_qs, "Charlie", "dm4", 3, 16, 10,
                    {player("Sarge Lee"), player("Ranger")}),
        failedRow(u"127.0.0.1:27004"_qs, ServerRow::State::NoAnswer),
        failedRow(u"127.0.0.1:27005"_qs, ServerRow::State::NotStatus),
        answeredRow(u"127.0.0.1:27006"_qs, "delta", "dm6", 0, 24, 100),
    };
}

// The servers by the last digit of their port, in the proxy's order.
QString shownOrder(const QSortFilterProxyModel& proxy)
{
    QString order;
    for (int row = 0; row < proxy.rowCount(); ++row)
        order += proxy.index(row, ServerListModel::Address).data().toString().back();
    return order;
}

struct ListFixture {
    ServerListModel model;
    ServerFilter filter;

    explicit ListFixture(const Rows& rows = sampleRows())
    {
        filter.setSourceModel(&model);
        filter.sort(ServerListModel::Players, Qt::DescendingOrder);
        for (const ServerRow& row : rows)
            model.update(row);
    }

    QStringList cells(int proxyRow) const
    {
        QStringList texts;
        for (int column = 0; column < ServerListModel::ColumnCount; ++column)
            texts << filter.index(proxyRow, column).data().toString();
        return texts;
    }
};

const QByteArray kPlayer("\x10\xf4\xe8\xe5\x11\x1c\xce\xe5\xd7");

// A server's answer as the engine tells it.
ServerRow answerRow(const QString& address, const QByteArray& reply)
{
    ServerOutcome outcome;
    outcome.state = ServerOutcome::State::Answered;
    outcome.pingMs = 30;
    outcome.datagrams = {reply.toStdString()};
    return rowFromOutcome(address, outcome);
}

QByteArray playerLines(int count)
{
    QByteArray lines;
    for (int id = 1; id <= count; ++id)
        lines += QByteArray::number(id) + " 0 0 9 \"p\" \"base\" 0 0\n";
    return lines;
}

}  // namespace

class BrowserModelTest : public QObject {
    Q_OBJECT

private slots:
    void columns();
    void sorting_data();
    void sorting();
    void filters_data();
    void filters();
    void rowsArriveOneByOne();
    void serversWithoutReplyAreGrey_data();
    void serversWithoutReplyAreGrey();
    void readingToggled();
    void ownServers();
    void maximumAsTheMainWindowShowsIt_data();
    void maximumAsTheMainWindowShowsIt();
    void playerNumbersTheServerSent();
};

void BrowserModelTest::columns()
{
    ListFixture f;
    QStringList headers;
    for (int column = 0; column < ServerListModel::ColumnCount; ++column)
        headers << f.model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers,
             QStringList({u"Server"_qs, u"Address"_qs, u"Map"_qs, u"Players"_qs, u"Ping (ms)"_qs}));
    QCOMPARE(f.cells(0),
             QStringList({u"bravo"_qs, u"127.0.0.1:27002"_qs, u"e1m1"_qs, u"8/8"_qs, u"20"_qs}));
}

void BrowserModelTest::sorting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("expected");

    QTest::newRow("most players first, lower ping first among equals")
        << int(ServerListModel::Players) << Qt::DescendingOrder << u"231645"_qs;
    QTest::newRow("fewest players first")
        << int(ServerListModel::Players) << Qt::AscendingOrder << u"631245"_qs;
    QTest::newRow("ping as a number, lowest first")
        << int(ServerListModel::Ping) << Qt::AscendingOrder << u"321645"_qs;
    QTest::newRow("ping, highest first")
        << int(ServerListModel::Ping) << Qt::DescendingOrder << u"612345"_qs;
    QTest::newRow("name ignoring case")
        << int(ServerListModel::Name) << Qt::AscendingOrder << u"123645"_qs;
    QTest::newRow("name backwards")
        << int(ServerListModel::Name) << Qt::DescendingOrder << u"632145"_qs;
}

void BrowserModelTest::sorting()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    ListFixture f;
    f.filter.sort(column, order);
    QTEST(shownOrder(f.filter), "expected");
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
    QTest::newRow("hide empty drops the silent too")
        << QString() << true << false << 0 << u"231"_qs;
    QTest::newRow("hide full") << QString() << false << true << 0 << u"31645"_qs;
    QTest::newRow("maximum ping, inclusive") << QString() << false << false << 20 << u"23"_qs;
    QTest::newRow("all at once") << u"a"_qs << true << true << 50 << u"31"_qs;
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
}

void BrowserModelTest::rowsArriveOneByOne()
{
    ListFixture f(Rows{});
    QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
    f.model.list(u"127.0.0.1:27001"_qs);
    f.model.list(u"127.0.0.1:27002"_qs);
    f.model.list(u"127.0.0.1:27001"_qs);  // a second master naming it adds nothing
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(f.cells(0),
             QStringList({u"waiting"_qs, u"127.0.0.1:27001"_qs, QString(), QString(), QString()}));

    // An answer fills its row in place, and the order follows it.
    f.model.update(answeredRow(u"127.0.0.1:27002"_qs, "late", "dm3", 2, 8, 30));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(shownOrder(f.filter), u"21"_qs);
    f.model.update(answeredRow(u"127.0.0.1:27001"_qs, "first", "dm2", 5, 8, 30));
    QCOMPARE(shownOrder(f.filter), u"12"_qs);
    // A server asked again replaces its row.
    f.model.update(failedRow(u"127.0.0.1:27001"_qs, ServerRow::State::NoAnswer));
    QCOMPARE(shownOrder(f.filter), u"21"_qs);
    QCOMPARE(f.model.rowCount(), 2);
    QCOMPARE(f.model.answeredCount(), 1);
    QCOMPARE(f.model.playerCount(), 2);
    // Server text with markup stays text.
    f.model.update(answeredRow(u"127.0.0.1:27003"_qs, "<b>bold</b>", "dm3", 1, 8, 30));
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
    PlayerListModel players([&](const QByteArray& bytes) { return f.model.readText(bytes); });
    players.setPlayers(f.model.row(0)->playerList);
    f.filter.setText(u"[qw]"_qs);
    QCOMPARE(shownOrder(f.filter), QString());
    QCOMPARE(f.model.index(0, ServerListModel::Name).data().toString(), kGameHostnameCodePage);

    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    f.model.setTextReading(TextReading::QuakeWorld);
    players.reread();
    f.filter.setText(u"[qw]"_qs);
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
    f.model.setOwnAddresses({u"127.0.0.1:27001"_qs, u"localhost:27500"_qs});
    QCOMPARE(f.model.rowCount(), 2);
    // Not yet asked: hidden until the box shows the user's own servers.
    QCOMPARE(shownOrder(f.filter), u"1"_qs);
    f.filter.setShowOwn(true);
    QCOMPARE(shownOrder(f.filter), u"10"_qs);
    QVERIFY(f.model.index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(f.model.index(1, 0).data(Qt::FontRole).value<QFont>().bold());
    // A refresh starts from the masters again but keeps the user's own.
    f.model.clear();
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

QTEST_MAIN(BrowserModelTest)
#include "tst_browser_model.moc"
