// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's rows as servers: one row a server whatever the user called
// it.

#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "serverlist/Rows.h"

#include <QFont>
#include <QtTest>

namespace {

const QString kAddress = u"127.0.0.1:27500"_qs;
const QString kSpelled = u"localhost:27500"_qs;

ServerRow spelledRow(int players)
{
    ServerRow row = answeredRow(kAddress, "mine", "dm2", players, 8, 10);
    row.spellings = {kSpelled};
    return row;
}

// The steps of a case, a word each: "own" the address list names the
// spelling, "list" a master names the address, "master" the master's
// server answers (no spelling), "spelled" the server answers with the
// spelling, "both" the two answers in one batch.
void run(ServerListModel& model, const QString& steps)
{
    for (const QString& step : steps.split(u' ')) {
        if (step == u"own")
            model.setOwnAddresses({kSpelled});
        else if (step == u"list")
            model.list({kAddress});
        else if (step == u"master")
            model.update({answeredRow(kAddress, "mine", "dm2", 3, 8, 10)});
        else if (step == u"spelled")
            model.update({spelledRow(3)});
        else if (step == u"both")
            model.update({answeredRow(kAddress, "mine", "dm2", 3, 8, 10), spelledRow(3)});
        else
            QFAIL(qPrintable(u"no step "_qs + step));
    }
}

}  // namespace

class ServerRowsTest : public QObject {
    Q_OBJECT

private slots:
    void spellingsMakeOneRow_data();
    void spellingsMakeOneRow();
};

void ServerRowsTest::spellingsMakeOneRow_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("own, listed, answered") << u"own list spelled"_qs;
    QTest::newRow("own, answered alone") << u"own spelled"_qs;
    QTest::newRow("own, both answers at once") << u"own both"_qs;
    QTest::newRow("master's row, then own, then answered") << u"list master own spelled"_qs;
    QTest::newRow("spelling known, then own") << u"list spelled own"_qs;
    QTest::newRow("own, master answers first") << u"own list master spelled"_qs;
}

// However the spelling and the address meet, the user's server is one row,
// bold, found by either, counted once.
void ServerRowsTest::spellingsMakeOneRow()
{
    QFETCH(QString, steps);
    ServerListModel model;
    ServerFilter filter;
    filter.setSourceModel(&model);
    filter.setShowOwn(true);
    run(model, steps);
    QCOMPARE(filter.rowCount(), 1);
    const QModelIndex shown = filter.index(0, ServerListModel::Address);
    QCOMPARE(shown.data().toString(), kAddress);
    QVERIFY(shown.data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(shown.data(Qt::ToolTipRole).toString(), u"In your address list as "_qs + kSpelled);
    QCOMPARE(model.rowOf(kSpelled), model.rowOf(kAddress));
    const ServerListModel::Counts counts = model.counts(true);
    QCOMPARE(counts.answered, 1);
    QCOMPARE(counts.players, 3);
    QCOMPARE(counts.shown, 1);
    model.setOwnAddresses({});
    QVERIFY(!model.row(model.rowOf(kAddress))->own);
}

QTEST_MAIN(ServerRowsTest)
#include "tst_server_rows.moc"
