// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The history in SQLite, read back with the sqlite3 program: refreshes and
// sightings as written, WAL, pruning after 30 days, the window's questions;
// a file that is damaged, read-only, locked by another program or no
// regular file is reported once, history is then off, and the file is left
// as it was. The caller's thread never waits for the database.
#include "serverlist/History.h"
#include "serverlist/Rows.h"
#include "serverlist/SqliteFiles.h"
#include "support/Deadline.h"
#include "support/OddFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using sqlitefiles::ask;
using sqlitefiles::ReadOnly;
using sqlitefiles::sqlite3;

namespace {

// Gives refreshes to a History and checks what ends up in its database, which the separate sqlite3
// program reads, and what its signals bring back. History works on a thread of its own, so a test
// either waits for a signal, for at most this many milliseconds, or destroys the History in an
// inner block, which finishes the writes before the file is read. Most tests share one path in a
// temporary folder and remove the file first; the one on unusable files has a folder to itself.
// OtherProgram plays a second user of the database that holds its write lock.
constexpr int kWaitMs = 20000;
constexpr qint64 kDay = 86400;
// A whole hour, so that the buckets of both spans start at it.
const QDateTime kNow = QDateTime(QDate(2026, 12, 19), QTime(20, 0), Qt::UTC);

// Only the first server's players and map vary. The third gave no answer and leaves no sample, so
// each refresh recorded with these rows adds two samples, which the counts below rely on.
std::vector<ServerRow> rows(int playersOnA, const QByteArray& mapOfA = "dm4")
{
    return {answeredRow(u"10.0.0.1:27500"_qs, "Bravo Fort", mapOfA, playersOnA, 16, 20),
            answeredRow(u"10.0.0.2:27500"_qs, "Other", "e1m1", 1, 8, 30),
            failedRow(u"10.0.0.3:27500"_qs, ServerRow::State::NoAnswer)};
}

// Seconds since 1970 as text, the form in which sqlite3 prints the stored times; at(600) is ten
// minutes before kNow.
QString at(qint64 secondsBeforeNow)
{
    return QString::number(kNow.toSecsSinceEpoch() - secondsBeforeNow);
}

// The word for a file that cannot be opened keeps a vanished file from comparing equal to an empty
// one.
QByteArray bytesOf(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
}

// sqlite3 holding a write lock on the file until it is told to let go.
class OtherProgram {
public:
    // Returns once the lock is held. BEGIN IMMEDIATE takes the write lock at once instead of at
    // the first write, and "holding" is printed after it, so seeing that word means sqlite3 has
    // got past these statements. The wait also ends if the program stops or stays silent for
    // kWaitMs.
    explicit OtherProgram(const QString& file)
    {
        program_.start(sqlite3(), {QStringLiteral("-batch"), file});
        program_.write("PRAGMA journal_mode=WAL;\nCREATE TABLE theirs (x);\nBEGIN IMMEDIATE;\n"
                       "INSERT INTO theirs VALUES (1);\n.print holding\n");
        while (!program_.readAllStandardOutput().contains("holding")
               && program_.waitForReadyRead(kWaitMs)) {
        }
    }
    ~OtherProgram() { letGo(); }
    // Called by a test and again by the destructor, hence the check for a program already gone.
    // The commit keeps the row in theirs, which the tests look for later, and waiting for the end
    // means the lock is released when this returns.
    void letGo()
    {
        if (program_.state() == QProcess::NotRunning)
            return;
        program_.write("COMMIT;\n.quit\n");
        program_.closeWriteChannel();
        program_.waitForFinished(kWaitMs);
    }

private:
    QProcess program_;
};

}  // namespace

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void refreshesReadBackWithSqlite3();
    void pruning_data();
    void pruning();
    void players_data();
    void players();
    void lastSightings();
    void quittingWritesWhatWasGiven();
    void callerNeverWaitsForALock();
    void reportedOnceAndOff_data();
    void reportedOnceAndOff();

private:
    // The same path for every test that uses it, so each removes the file before it opens a
    // History; rows left from another test would spoil the counts.
    QString file() const { return dir_.filePath(QLatin1String(kHistoryFile)); }
    QTemporaryDir dir_;
};

void HistoryTest::initTestCase()
{
    // A skip in initTestCase skips all the tests of the class.
    if (sqlite3().isEmpty())
        QSKIP("sqlite3 is not installed");
}

void HistoryTest::refreshesReadBackWithSqlite3()
{
    QFile::remove(file());
    History history(file());
    // Set up before the first record, so that no signal is missed.
    QSignalSpy recorded(&history, &History::recorded);
    history.record(kNow.addSecs(-600), rows(3), {{u"10.0.0.1:27500"_qs, "Ranger"}});
    history.record(kNow.addSecs(-300), rows(5, "e1m2"),
                   {{u"10.0.0.1:27500"_qs, "Ranger"}, {u"10.0.0.2:27500"_qs, "Sarge"}});
    // Runs the event loop while it waits, which is what delivers signals sent from another thread.
    QTRY_COMPARE_WITH_TIMEOUT(recorded.count(), 2, kWaitMs);
    QCOMPARE(recorded.at(1).first().toDateTime(), kNow.addSecs(-300));
    QCOMPARE(ask(file(), u"PRAGMA journal_mode"_qs), QStringList{u"wal"_qs});
    // History still has the file open here; in WAL mode a reader can work beside it. The casts
    // make the names print as text however they are stored.
    const QStringList samples =
        ask(file(), u"SELECT r.time, sv.address, CAST(sv.name AS TEXT), s.players, s.max_players,"
                    " CAST(m.name AS TEXT) FROM samples s JOIN refreshes r ON r.id = s.refresh"
                    " JOIN servers sv ON sv.id = s.server JOIN maps m ON m.id = s.map"
                    " ORDER BY r.time, sv.address"_qs);
    // Two refreshes of two answering servers make four rows, the older refresh first since the
    // times rise. The map changes for the first server alone.
    QCOMPARE(samples, (QStringList{at(600) + u"|10.0.0.1:27500|Bravo Fort|3|16|dm4"_qs,
                                   at(600) + u"|10.0.0.2:27500|Other|1|8|e1m1"_qs,
                                   at(300) + u"|10.0.0.1:27500|Bravo Fort|5|16|e1m2"_qs,
                                   at(300) + u"|10.0.0.2:27500|Other|1|8|e1m1"_qs}));
    const QStringList sightings =
        ask(file(), u"SELECT r.time, sv.address, CAST(g.name AS TEXT) FROM sightings g"
                    " JOIN refreshes r ON r.id = g.refresh JOIN servers sv ON sv.id = g.server"
                    " ORDER BY r.time, g.name"_qs);
    QCOMPARE(sightings, (QStringList{at(600) + u"|10.0.0.1:27500|Ranger"_qs,
                                     at(300) + u"|10.0.0.1:27500|Ranger"_qs,
                                     at(300) + u"|10.0.0.2:27500|Sarge"_qs}));
}

// The limit itself is kept: 2592000 s is 30 days and stays, 2592001 s goes.
void HistoryTest::pruning_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("kept");
    QTest::newRow("29 days") << 29 * kDay << true;
    QTest::newRow("just 30 days") << 30 * kDay << true;
    QTest::newRow("a second over 30 days") << 30 * kDay + 1 << false;
    QTest::newRow("a year") << 365 * kDay << false;
}

void HistoryTest::pruning()
{
    QFETCH(qint64, age);
    QFETCH(bool, kept);
    QFile::remove(file());
    {
        // In a block of its own, so that the destructor has written all three refreshes before
        // sqlite3 reads the file. Ages count back from kNow, the time of the last record.
        History history(file());
        history.record(kNow.addSecs(-age), rows(2), {{u"10.0.0.1:27500"_qs, "Ranger"}});
        history.record(kNow.addSecs(-kDay), rows(4), {{u"10.0.0.1:27500"_qs, "Sarge"}});
        history.record(kNow, rows(6), {});
    }
    const QStringList expected =
        kept ? QStringList{at(age), at(kDay), at(0)} : QStringList{at(kDay), at(0)};
    QCOMPARE(ask(file(), u"SELECT time FROM refreshes ORDER BY time"_qs), expected);
    // Samples and sightings go with their refresh: three refreshes kept mean six samples, two mean
    // four, and Ranger's sighting vanishes with the old one.
    QCOMPARE(ask(file(), u"SELECT COUNT(*) FROM samples"_qs),
             QStringList{QString::number(2 * expected.size())});
    QCOMPARE(ask(file(), u"SELECT CAST(name AS TEXT) FROM sightings ORDER BY name"_qs),
             kept ? (QStringList{u"Ranger"_qs, u"Sarge"_qs}) : QStringList{u"Sarge"_qs});
}

void HistoryTest::players_data()
{
    QTest::addColumn<HistorySpan>("span");
    QTest::addColumn<QList<qint64>>("minutesAgo");
    QTest::addColumn<QList<int>>("players");
    QTest::addColumn<QStringList>("points");  // "minutes before now=players"
    // A point stands at the start of its bucket and carries the highest count in it. 19:50 and
    // 19:55 both fall in the quarter from 19:45, 15 minutes before 20:00, and 7 is the higher of 3
    // and 7.
    QTest::newRow("a quarter of an hour keeps the most")
        << HistorySpan::Day << QList<qint64>{10, 5} << QList<int>{3, 7} << QStringList{u"15=7"_qs};
    QTest::newRow("quarters apart")
        << HistorySpan::Day << QList<qint64>{20, 10, 0} << QList<int>{2, 5, 1}
        << QStringList{u"30=2"_qs, u"15=5"_qs, u"0=1"_qs};
    // Exactly 24 hours ago still belongs to the day, 25 hours does not.
    QTest::newRow("a day ago is out of the day")
        << HistorySpan::Day << QList<qint64>{25 * 60, 24 * 60, 60} << QList<int>{9, 4, 2}
        << QStringList{u"1440=4"_qs, u"60=2"_qs};
    // 1550 and 1510 minutes ago are 18:10 and 18:50 of the day before, both in the hour from
    // 18:00, which is 26 hours or 1560 minutes ago. 19:30 falls in the hour from 19:00, so 60.
    QTest::newRow("the week in hours")
        << HistorySpan::Week << QList<qint64>{25 * 60 + 50, 25 * 60 + 10, 30} << QList<int>{9, 4, 2}
        << QStringList{u"1560=9"_qs, u"60=2"_qs};
    QTest::newRow("older than the week") << HistorySpan::Week << QList<qint64>{8 * 1440, 6 * 1440}
                                         << QList<int>{9, 4} << QStringList{u"8640=4"_qs};
    // The record ten minutes ahead of kNow is left out, though it has the higher count.
    QTest::newRow("a time still to come is not drawn")
        << HistorySpan::Day << QList<qint64>{-10, 5} << QList<int>{9, 4} << QStringList{u"15=4"_qs};
    QTest::newRow("nothing") << HistorySpan::Week << QList<qint64>{} << QList<int>{}
                             << QStringList{};
}

void HistoryTest::players()
{
    QFETCH(HistorySpan, span);
    QFETCH(QList<qint64>, minutesAgo);
    QFETCH(QList<int>, players);
    QFETCH(QStringList, points);
    QFile::remove(file());
    History history(file());
    QSignalSpy read(&history, &History::playersRead);
    for (qsizetype n = 0; n < minutesAgo.size(); ++n)
        history.record(kNow.addSecs(-60 * minutesAgo[n]), rows(players[n]), {});
    // Asked without waiting for the records: the question is answered after they are written, so
    // the points include them.
    history.askPlayers(u"10.0.0.1:27500"_qs, span, kNow);
    // A server that was never recorded still gets an answer, an empty one, and the answers come in
    // the order of the questions.
    history.askPlayers(u"10.9.9.9:27500"_qs, span, kNow);
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 2, kWaitMs);
    QCOMPARE(read.at(0).at(0).toString(), u"10.0.0.1:27500"_qs);
    QCOMPARE(read.at(0).at(1).value<HistorySpan>(), span);
    QStringList got;
    // Turns each point into the table's form, whole minutes before kNow.
    for (const PlayerPoint& point : read.at(0).at(2).value<std::vector<PlayerPoint>>())
        got << QStringLiteral("%1=%2").arg(point.time.secsTo(kNow) / 60).arg(point.players);
    QCOMPARE(got, points);
    QVERIFY(read.at(1).at(2).value<std::vector<PlayerPoint>>().empty());
}

void HistoryTest::lastSightings()
{
    QFile::remove(file());
    History history(file());
    QSignalSpy read(&history, &History::lastSightingsRead);
    history.record(kNow.addSecs(-7200), rows(2),
                   {{u"10.0.0.1:27500"_qs, "Ranger"}, {u"10.0.0.1:27500"_qs, "Sarge"}});
    // Ranger's later sighting on the other server takes the place of the one two hours ago, while
    // Sarge keeps his. The last refresh, with no sightings, must not wipe out either.
    history.record(kNow.addSecs(-600), rows(2), {{u"10.0.0.2:27500"_qs, "Ranger"}});
    history.record(kNow, rows(2), {});
    history.askLastSightings();
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, kWaitMs);
    const auto sightings = read.first().first().value<std::vector<LastSighting>>();
    QCOMPARE(sightings.size(), std::size_t(2));
    QCOMPARE(sightings[0].playerName, QByteArray("Ranger"));
    QCOMPARE(sightings[0].time, kNow.addSecs(-600));
    QCOMPARE(sightings[0].address, u"10.0.0.2:27500"_qs);
    QCOMPARE(sightings[0].serverName, QByteArray("Other"));
    QCOMPARE(sightings[1].playerName, QByteArray("Sarge"));
    QCOMPARE(sightings[1].time, kNow.addSecs(-7200));
    QCOMPARE(sightings[1].serverName, QByteArray("Bravo Fort"));
}

void HistoryTest::quittingWritesWhatWasGiven()
{
    QFile::remove(file());
    {
        History history(file());
        // As many as may wait at once, so none is dropped even if the thread has not written any
        // by the end of the loop. Nothing waits for recorded; the destructor alone must see them
        // all written.
        for (int n = 0; n < History::kMaxWaiting; ++n)
            history.record(kNow.addSecs(60 * n), rows(n), {});
    }
    QCOMPARE(ask(file(), u"SELECT COUNT(*) FROM refreshes"_qs),
             QStringList{QString::number(History::kMaxWaiting)});
}

// A lock held far longer than any frame: record and the questions return
// at once, the writes wait for the lock on their own thread and go in
// when it is let go.
void HistoryTest::callerNeverWaitsForALock()
{
    QFile::remove(file());
    // Started before the History, so the lock is already held when the first write is tried.
    OtherProgram other(file());
    constexpr int kLockWaitMs = 30000;
    History history(file(), kLockWaitMs);
    QSignalSpy recorded(&history, &History::recorded);
    QSignalSpy failed(&history, &History::failed);
    QElapsedTimer clock;
    clock.start();
    constexpr int kGiven =
        History::kMaxWaiting + 2;  // one more than can wait beside the one written
    for (int n = 0; n < kGiven; ++n)
        history.record(kNow.addSecs(60 * n), rows(n), {});
    history.askPlayers(u"10.0.0.1:27500"_qs, HistorySpan::Day, kNow);
    // The bound is 5 s, far below the 30 s a call would take if it waited for the lock, yet wide
    // enough for a slow machine.
    QVERIFY2(clock.elapsed() < kLockWaitMs / 6, qPrintable(QString::number(clock.elapsed())));
    other.letGo();
    // Each record is either written or counted as dropped, so the two must add up to all that were
    // given. At least one has to be dropped, as there are more than the queue and the one being
    // written can hold.
    QTRY_COMPARE_WITH_TIMEOUT(recorded.count() + history.droppedRecords(), kGiven, kWaitMs);
    QVERIFY(history.droppedRecords() >= 1);
    // Waiting for a lock that is let go in time is no failure, and history stays on.
    QCOMPARE(failed.count(), 0);
    QCOMPARE(ask(file(), u"SELECT COUNT(*) FROM theirs"_qs), QStringList{u"1"_qs});
}

void HistoryTest::reportedOnceAndOff_data()
{
    // The words directory and fifo are passed on to OddFiles::putInstead; the other three are
    // handled in the test itself.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage bytes") << "garbage"
                                   << "is damaged or is no history database";
    QTest::newRow("a read-only file") << "read-only"
                                      << "cannot be written";
    QTest::newRow("locked by another program") << "locked"
                                               << "is locked by another program";
    QTest::newRow("a folder") << "directory"
                              << "is not a regular file";
    QTest::newRow("a pipe no one writes to") << "fifo"
                                             << "is not a regular file";
}

void HistoryTest::reportedOnceAndOff()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(kHistoryFile));
    // Held outside the branches so that the lock and the protection last through the whole test.
    // Both are declared after dir and thus destroyed before it, also when a failed check returns
    // early.
    std::unique_ptr<OtherProgram> other;
    std::unique_ptr<ReadOnly> readOnly;
    if (damage == u"garbage") {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Hex digits cannot form the header of an SQLite file, which starts with "SQLite format
        // 3", so whatever the random numbers are, this is no database.
        for (int n = 0; n < 1024; ++n)
            out.write(QByteArray::number(QRandomGenerator::global()->generate(), 16));
    } else if (damage == u"read-only") {
        QVERIFY(ask(file, u"CREATE TABLE theirs (x); INSERT INTO theirs VALUES (1);"_qs).isEmpty());
        readOnly = std::make_unique<ReadOnly>(file);
        if (!readOnly->held())
            QSKIP("the file system cannot make a file read-only for root");
    } else if (damage == u"locked") {
        other = std::make_unique<OtherProgram>(file);
    } else {
        OddFiles::putInstead(file, damage);
    }
    const QString before = OddFiles::kindOf(file);
    // Read for the garbage case alone; opening a pipe that no one writes to would block here.
    const QByteArray bytes = damage == u"garbage" ? bytesOf(file) : QByteArray();
    {
        const Deadline deadline(Deadline::kGenerous, "history on a file that cannot be used");
        // A lock wait of 200 ms lets the locked case give up quickly, where the test above needs a
        // long one.
        History history(file, 200);
        QSignalSpy failed(&history, &History::failed);
        QSignalSpy read(&history, &History::playersRead);
        history.record(kNow, rows(3), {{u"10.0.0.1:27500"_qs, "Ranger"}});
        history.record(kNow.addSecs(300), rows(4), {});
        QVERIFY(failed.wait(kWaitMs));
        const QString message = failed.first().first().toString();
        QVERIFY2(message.startsWith(u"History is off for this run: "_qs + file)
                     && message.contains(reason),
                 qPrintable(message));
        QVERIFY(history.isOff());
        // Once off, a record is quietly ignored and a question is still answered, with no points,
        // so that whoever asked is not left waiting.
        history.record(kNow.addSecs(600), rows(5), {});
        history.askPlayers(u"10.0.0.1:27500"_qs, HistorySpan::Day, kNow);
        QVERIFY(read.wait(kWaitMs));
        QVERIFY(read.first().at(2).value<std::vector<PlayerPoint>>().empty());
        // Checked after the later record and question, so a second report caused by either would
        // be counted.
        QCOMPARE(failed.count(), 1);
    }
    QCOMPARE(OddFiles::kindOf(file), before);
    if (damage == u"garbage")
        QCOMPARE(bytesOf(file), bytes);
    if (other) {
        // Let go first, so that the other program's row is committed and can be read. It must be
        // there, and no table of the history beside it.
        other->letGo();
        QCOMPARE(ask(file, u"SELECT COUNT(*) FROM theirs"_qs), QStringList{u"1"_qs});
        QCOMPARE(ask(file, u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'refreshes'"_qs),
                 QStringList{u"0"_qs});
    }
    if (readOnly)
        QCOMPARE(ask(file, u"SELECT name FROM sqlite_master"_qs), QStringList{u"theirs"_qs});
}

// Makes a QCoreApplication without a display; QProcess and the signals from the other thread
// depend on its event handling.
QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
