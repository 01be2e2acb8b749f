// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's rows as servers: one row a server whatever the user called
// it, and rows that keep their last values across refreshes.

#include "browser/LastListSaving.h"
#include "browser/RowIntake.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "serverlist/LastListKeeper.h"
#include "serverlist/Rows.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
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
    void refreshKeepsTheRowsOld();
    void keptRowsFillOnlyWhatHasNoResult();
    void agesMoveOnWithTheClock_data();
    void agesMoveOnWithTheClock();
    void savedASliceATurn();
    void sourceRowsTakenASliceATurn_data();
    void sourceRowsTakenASliceATurn();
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

// A refresh leaves every row as it was, old, until answered again; its end
// leaves the old values and marks a row that never had one as unanswered.
void ServerRowsTest::refreshKeepsTheRowsOld()
{
    ServerListModel model;
    ServerFilter filter;
    filter.setSourceModel(&model);
    const QString other = u"127.0.0.1:27501"_qs;
    const QString fresh = u"127.0.0.1:27502"_qs;
    model.update({answeredRow(kAddress, "one", "dm2", 3, 8, 10),
                  answeredRow(other, "two", "dm3", 2, 8, 15)});
    QCOMPARE(model.counts(false).players, 5);
    model.beginRefresh();
    QCOMPARE(filter.rowCount(), 2);  // nothing blanked
    QVERIFY(model.isOld(0) && model.isOld(1));
    QCOMPARE(model.counts(false).answered, 0);
    const QModelIndex ping = model.index(model.rowOf(other), ServerListModel::Ping);
    QCOMPARE(ping.data().toString(), u"just now"_qs);
    QVERIFY(ping.data(Qt::ForegroundRole).isValid());
    QCOMPARE(model.index(model.rowOf(other), ServerListModel::Name).data().toString(), u"two"_qs);

    model.list({kAddress, other, fresh});
    model.update({answeredRow(kAddress, "one", "dm2", 4, 8, 12)});
    QVERIFY(!model.isOld(model.rowOf(kAddress)));
    QCOMPARE(model.index(model.rowOf(kAddress), ServerListModel::Ping).data().toInt(), 12);
    QVERIFY(!model.index(model.rowOf(kAddress), 0).data(Qt::ForegroundRole).isValid());
    model.endRefresh(false);  // stopped: the other two never answered
    QVERIFY(model.isOld(model.rowOf(other)));
    QCOMPARE(model.row(model.rowOf(other))->name, QByteArray("two"));
    QCOMPARE(model.row(model.rowOf(fresh))->state, ServerRow::State::NoAnswer);
    QCOMPARE(model.counts(false).answered, 1);
    QCOMPARE(model.counts(false).players, 4);
    QCOMPARE(model.counts(false).shown, 3);
    QCOMPARE(filter.rowCount(), 3);

    // A refresh to its end drops what it did not name; the rest is kept.
    model.beginRefresh();
    model.list({kAddress, fresh});
    model.endRefresh(true);
    QCOMPARE(filter.rowCount(), 2);
    QCOMPARE(model.counts(false).shown, 2);
    QVERIFY(!model.keptResultAt(model.rowOf(other)));
    QVERIFY(model.keptResultAt(model.rowOf(kAddress)));
    QCOMPARE(model.row(model.rowOf(fresh))->state, ServerRow::State::NoAnswer);
}

// The last list read at open never hides a newer result; it fills waiting
// rows and brings rows of its own, old, with their age.
void ServerRowsTest::keptRowsFillOnlyWhatHasNoResult()
{
    ServerListModel model;
    const QString waiting = u"127.0.0.1:27501"_qs;
    const QString kept = u"127.0.0.1:27502"_qs;
    model.list({waiting});
    model.update({answeredRow(kAddress, "now", "dm2", 1, 8, 10)});
    const QString unfilled = u"127.0.0.1:27503"_qs;
    model.list({unfilled});
    const qint64 hourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    model.keep({{answeredRow(kAddress, "then", "dm2", 5, 8, 10), hourAgo},
                {answeredRow(waiting, "was", "dm3", 2, 8, 10), hourAgo},
                {spelledRow(6), hourAgo},
                {answeredRow(kept, "gone", "dm4", 7, 8, 10), hourAgo}});
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.row(model.rowOf(kAddress))->name, QByteArray("now"));
    QVERIFY(!model.isOld(model.rowOf(kAddress)));
    QCOMPARE(model.rowOf(kSpelled), model.rowOf(kAddress));  // its spelling learnt
    for (const QString& address : {waiting, kept}) {
        const int row = model.rowOf(address);
        QVERIFY(model.isOld(row));
        QCOMPARE(model.index(row, ServerListModel::Ping).data().toString(), u"1 h ago"_qs);
        QCOMPARE(model.index(row, 0).data(Qt::ToolTipRole).toString(), u"Last result 1 h ago"_qs);
    }
    QCOMPARE(model.counts(false).answered, 1);
    // Kept again as they are: the old ones with their own time.
    const std::vector<KeptRow> again = model.keptRows();
    QCOMPARE(again.size(), std::size_t(3));  // the one still waiting has nothing
    for (const KeptRow& row : again)
        QCOMPARE(row.resultAtMs == hourAgo, row.row.address != kAddress);
}

void ServerRowsTest::agesMoveOnWithTheClock_data()
{
    QTest::addColumn<bool>("withOld");
    QTest::newRow("old rows among fresh ones") << true;
    QTest::newRow("no old row") << false;
}

// The old rows' ages are read anew as one change of the Ping column, from
// the first old row to the last (the view's: every row shown); no row
// moves, although the rows are sorted by that column.
void ServerRowsTest::agesMoveOnWithTheClock()
{
    QFETCH(bool, withOld);
    qint64 now = 1'766'132'400'000;
    ServerListModel model;
    model.setClock([&now] { return now; });
    ServerFilter filter;
    filter.setSourceModel(&model);
    filter.sort(ServerListModel::Ping);
    model.update({answeredRow(u"127.0.0.1:27501"_qs, "fresh", "dm2", 1, 8, 30)});
    if (withOld)
        model.keep({{answeredRow(u"127.0.0.1:27502"_qs, "old", "dm2", 1, 8, 20), now},
                    {answeredRow(u"127.0.0.1:27503"_qs, "old", "dm2", 1, 8, 10), now}});
    model.update({answeredRow(u"127.0.0.1:27504"_qs, "fresh", "dm2", 1, 8, 40)});
    now += 3 * 60'000;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy shown(&filter, &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&filter, &QAbstractItemModel::layoutChanged);
    model.showAgesAnew();
    QCOMPARE(moved.size(), 0);
    QCOMPARE(model.index(model.rowOf(u"127.0.0.1:27504"_qs), ServerListModel::Ping).data(),
             QVariant(40));
    if (!withOld) {
        QCOMPARE(changed.size(), 0);
        QCOMPARE(shown.size(), 0);
        return;
    }
    QCOMPARE(changed.size(), 1);
    const auto range = [](const QList<QVariant>& signal) {
        const auto first = signal[0].toModelIndex();
        const auto last = signal[1].toModelIndex();
        return QList<int>({first.row(), first.column(), last.row(), last.column()});
    };
    QCOMPARE(range(changed[0]), QList<int>({1, ServerListModel::Ping, 2, ServerListModel::Ping}));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(range(shown[0]), QList<int>({0, ServerListModel::Ping, 3, ServerListModel::Ping}));
    for (const QString& address : {u"127.0.0.1:27502"_qs, u"127.0.0.1:27503"_qs})
        QCOMPARE(model.index(model.rowOf(address), ServerListModel::Ping).data().toString(),
                 u"3 min ago"_qs);
    QCOMPARE(filter.index(0, ServerListModel::Address).data().toString(), u"127.0.0.1:27503"_qs);
    now += 2 * 60'000;
    QCOMPARE(filter.index(0, ServerListModel::Ping).data().toString(), u"5 min ago"_qs);
}

// The file is made a slice of rows a turn: a call returns at once, rows
// that come meanwhile are kept too, and a new start begins again.
void ServerRowsTest::savedASliceATurn()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"lastlist.txt"_qs);
    ServerListModel model;
    std::vector<ServerRow> rows;
    for (int i = 0; i < 100 * LastListSaving::kRowsBetweenClockReads; ++i)
        rows.push_back(answeredRow(u"127.0.0.1:%1"_qs.arg(i + 1), "n", "m", 1, 8, 10));
    model.update(rows);
    model.list({u"127.0.0.2:1"_qs});  // waiting: nothing to keep
    LastListKeeper keeper(name);
    LastListSaving saving(model, keeper);
    saving.start();
    saving.start();  // again: one file, from the first row
    QVERIFY(saving.running());
    QVERIFY(!QFile::exists(name));
    model.update({answeredRow(kAddress, "late", "dm2", 1, 8, 10)});
    QTRY_VERIFY(!saving.running());
    keeper.waitForSave();
    const LastListRead read = readLastList(name);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.rows.size(), rows.size() + 1);
    QCOMPARE(read.rows.back().row.name, QByteArray("late"));
    saving.finishNow();  // nothing due: nothing written again
    QVERIFY(!saving.running());
}

void ServerRowsTest::sourceRowsTakenASliceATurn_data()
{
    QTest::addColumn<bool>("finishNow");
    QTest::newRow("in the turns that follow") << false;
    QTest::newRow("at once, at the refresh's end") << true;
}

// A master's list larger than a slice goes in over several turns, and the
// batches after it wait behind it: the rows keep the source's order and
// none is lost. Turns of 0 ms take one step each.
void ServerRowsTest::sourceRowsTakenASliceATurn()
{
    QFETCH(bool, finishNow);
    ServerListModel model;
    RowIntake intake(model, nullptr, 0);
    int slices = 0;
    connect(&intake, &RowIntake::taken, this, [&slices] { ++slices; });
    intake.update({answeredRow(kAddress, "first", "dm2", 1, 8, 10)});
    QCOMPARE(model.rowCount(), 1);  // a small batch goes in at once
    QStringList listed;
    for (int i = 0; i < 20 * RowIntake::kRowsAStep; ++i)
        listed << u"127.0.0.1:%1"_qs.arg(i + 1);
    intake.list(listed);
    intake.update({answeredRow(listed[3], "listed", "dm3", 2, 8, 10),
                   answeredRow(u"127.0.0.2:1"_qs, "after", "dm4", 3, 8, 10)});
    intake.list({u"127.0.0.3:1"_qs});
    QCOMPARE(model.rowCount(), 1 + RowIntake::kRowsAStep);
    QVERIFY(intake.waiting());
    if (finishNow)
        intake.finishNow();
    QTRY_VERIFY(!intake.waiting());
    // The first batch, the list's first step, then the rest at once or a
    // step a turn: the list's other 19 and the two batches behind it.
    QCOMPARE(slices, 2 + (finishNow ? 1 : 19 + 2));
    const QStringList order =
        QStringList{kAddress} + listed + QStringList{u"127.0.0.2:1"_qs, u"127.0.0.3:1"_qs};
    QCOMPARE(model.rowCount(), order.size());
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.row(row)->address, order[row]);
    QCOMPARE(model.row(1 + 3)->name, QByteArray("listed"));
}

QTEST_MAIN(ServerRowsTest)
#include "tst_server_rows.moc"
