// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser's last list in its file: every field kept, the caps, and a
// file that is not a last list refused whole, never read in part.

#include "serverlist/LastList.h"
#include "serverlist/LastListKeeper.h"
#include "serverlist/Rows.h"
#include "support/OddFiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every byte a server may send, and the separators of the format.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += char(byte);
    // The %41 must come back as three characters. If the writer left a % as it stands and the
    // reader undid percent escapes, it would turn into an A.
    return bytes + "\t\n%41";
}

KeptRow fullRow()
{
    PlayerInfo silent;  // a player line without numbers
    // A separator as the whole name: written unescaped, it would add an empty field and shift
    // those after it.
    silent.name = "\t";
    PlayerInfo ranger = player("Ranger", 4, 13);
    ranger.team = "red\tblue";
    PlayerInfo watcher = player("watcher");
    watcher.spectator = true;
    KeptRow kept{answeredRow(u"127.0.0.1:27500"_qs, everyByte(), "dm2", 3, 24, 12,
                             {ranger, silent, watcher}),
                 1766132400123};
    // The last setting has an empty key and an empty value, and it must come back as a setting and
    // not vanish.
    kept.row.settings = {{"hostname", everyByte()}, {"*version", "MVDSV 0.36"}, {"", ""}};
    // Just one player in the list is marked as a spectator, so this 2 can come back right if the
    // count is stored by itself, and not if it is worked out from the list.
    kept.row.spectators = 2;
    kept.row.spellings = {u"localhost:27500"_qs, u"qw.example:27500"_qs};
    return kept;
}

// The fields are compared one at a time so that a failure names the field. A failing QCOMPARE
// returns from this function alone; the test is marked as failed while its caller runs on.
void compareRows(const ServerRow& read, const ServerRow& written)
{
    QCOMPARE(read.address, written.address);
    QCOMPARE(read.state, written.state);
    QCOMPARE(read.name, written.name);
    QCOMPARE(read.map, written.map);
    QCOMPARE(read.players, written.players);
    QCOMPARE(read.maxPlayers, written.maxPlayers);
    QCOMPARE(read.pingMs, written.pingMs);
    QCOMPARE(read.spectators, written.spectators);
    QCOMPARE(read.settings, written.settings);
    QCOMPARE(read.spellings, written.spellings);
    // The sizes come first: on a mismatch QCOMPARE returns here, before the loop can index past
    // the end of the shorter list.
    QCOMPARE(read.playerList.size(), written.playerList.size());
    for (std::size_t i = 0; i < read.playerList.size(); ++i) {
        const PlayerInfo& a = read.playerList[i];
        const PlayerInfo& b = written.playerList[i];
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.team, b.team);
        QCOMPARE(a.spectator, b.spectator);
        // Running up to NumberCount takes in a number that is later added to the enum, without a
        // change here.
        for (int which = 0; which < PlayerInfo::NumberCount; ++which)
            QCOMPARE(a.number(PlayerInfo::Number(which)), b.number(PlayerInfo::Number(which)));
    }
}

const QByteArray kHeader = "brannix-last-list\t2\n";
const QByteArray kHeaderVersion1 = "brannix-last-list\t1\n";
const QByteArray kServer = "S\t127.0.0.1:27500\tanswered\t1766132400000\t25\t3\t24\t0\tMy\tdm2\n";

}  // namespace

// Most tests stay in memory and hand bytes straight to parseLastList; oddFilesNotRead and
// keeperWritesAndReadsInBatches are the ones that work with files.
class LastListTest : public QObject {
    Q_OBJECT

private slots:
    void everyFieldComesBack();
    void unansweredAndUnknownKept();
    void capsOfTheWriter();
    void badFilesRefusedWhole_data();
    void badFilesRefusedWhole();
    void oddFilesNotRead_data();
    void oddFilesNotRead();
    void keeperWritesAndReadsInBatches();
    void firstVersionStillRead();
};

void LastListTest::everyFieldComesBack()
{
    const KeptRow written = fullRow();
    // The second argument is the name that a problem's text begins with, as in "f was not read:
    // ..." further down. It opens no file.
    const LastListRead read = parseLastList(writeLastList({written}), u"lastlist.txt"_qs);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QCOMPARE(read.rows.size(), std::size_t(1));
    QCOMPARE(read.rows[0].resultAtMs, written.resultAtMs);
    compareRows(read.rows[0].row, written.row);
}

// Rows without an answer keep their state; rows still waiting have
// nothing to keep; no maximum stays unknown.
void LastListTest::unansweredAndUnknownKept()
{
    ServerRow unknownMaximum = answeredRow(u"[::1]:27500"_qs, "six", "e1m1", 0, 8, 5);
    unknownMaximum.maxPlayers.reset();
    const std::vector<KeptRow> rows = {
        {failedRow(u"127.0.0.2:27500"_qs, ServerRow::State::NoAnswer), 1},
        {failedRow(u"127.0.0.3:27500"_qs, ServerRow::State::Waiting), 2},
        {failedRow(u"127.0.0.4:27500"_qs, ServerRow::State::NotStatus), 3},
        {unknownMaximum, 4},
    };
    const LastListRead read = parseLastList(writeLastList(rows), u"lastlist.txt"_qs);
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    // Four rows go in and three come out, as the waiting one is left out. From there on the
    // positions differ by one: row 1 read is row 2 written.
    QCOMPARE(read.rows.size(), std::size_t(3));
    compareRows(read.rows[0].row, rows[0].row);
    compareRows(read.rows[1].row, rows[2].row);
    compareRows(read.rows[2].row, rows[3].row);
    // Each row was given its own time, so the 4 shows that the time stayed with its row when the
    // waiting one dropped out.
    QCOMPARE(read.rows[2].resultAtMs, 4);
}

// Past 65,536 rows or 16 MiB the writer leaves the rest out, so that what
// it writes is always read back.
void LastListTest::capsOfTheWriter()
{
    // Ten rows more than the cap, each of them tiny, so that the limit on rows is reached and not
    // the one on bytes.
    std::vector<KeptRow> many(std::size_t(kLastListMaxRows) + 10,
                              {answeredRow(u"127.0.0.1:1"_qs, "n", "m", 1, 2, 3), 5});
    const LastListRead all = parseLastList(writeLastList(many), u"f"_qs);
    // Exactly the cap comes back, so the reader must accept that many; one more is refused in
    // badFilesRefusedWhole_data.
    QCOMPARE(qsizetype(all.rows.size()), kLastListMaxRows);

    KeptRow big = fullRow();
    big.row.settings = {};
    // 100 settings of 2,000 bytes make about 200,000 bytes a row. 16 MiB is 16,777,216 bytes, so a
    // little over 80 such rows fit, which is why the last check expects between 50 and 200.
    for (int setting = 0; setting < 100; ++setting)
        big.row.settings.append(QByteArray(1000, 'k'), QByteArray(1000, 'v'));
    const std::vector<KeptRow> large(200, big);  // about 40 MB written whole
    const QByteArray bytes = writeLastList(large);
    QVERIFY(bytes.size() <= kLastListMaxBytes);
    const LastListRead read = parseLastList(bytes, u"f"_qs);
    // The writer has to stop between whole lines. A line cut off at the limit would make the
    // reader refuse everything, as the row "a cut last line" shows.
    QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
    QVERIFY(read.rows.size() > 50 && read.rows.size() < 200);
}

void LastListTest::badFilesRefusedWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QString notOurs = u"f was not read: it is no last list of this version"_qs;
    QTest::newRow("empty") << QByteArray() << notOurs;
    QTest::newRow("another file") << QByteArray("[window]\nsize=@Size(1 2)\n") << notOurs;
    QTest::newRow("a later version") << QByteArray("brannix-last-list\t3\n") << notOurs;
    // The line end belongs to the header, so a file cut right after the version number is not
    // recognised.
    QTest::newRow("header without its line end") << QByteArray("brannix-last-list\t2") << notOurs;
    QTest::newRow("a cut last line")
        << kHeader + kServer.chopped(1) << u"f was not read: line 2 holds no line end"_qs;
    // Detail lines carry no address of their own and belong to the server line before them, so one
    // that comes first has no owner.
    QTest::newRow("a detail first") << kHeader + "K\thostname\tx\n"
                                    << u"f was not read: line 2 holds a server's detail "
                                       u"before any server"_qs;
    const QString broken = u"f was not read: line 3 holds a broken server line"_qs;
    // The server put before each line is a good one. That no row is left afterwards shows that the
    // reader gives up what it has already read.
    const auto withServer = [&](const QByteArray& line) { return kHeader + kServer + line; };
    QTest::newRow("a field short")
        << withServer("S\t1.2.3.4:1\tanswered\t1\t2\t3\t4\t0\tname\n")
        << u"f was not read: line 3 holds a server line without its 10 fields"_qs;
    QTest::newRow("a field too many")
        << withServer("S\t1.2.3.4:1\tanswered\t1\t2\t3\t4\t0\tname\tmap\tmore\n")
        << u"f was not read: line 3 holds a server line without its 10 fields"_qs;
    QTest::newRow("a word for the ping")
        << withServer("S\t1.2.3.4:1\tanswered\t1\tfast\t3\t4\t0\tname\tmap\n") << broken;
    // 4294967296 is 2 to the power of 32. A reader that kept just the lower 32 bits would take it
    // for 0 players.
    QTest::newRow("players past 32 bits")
        << withServer("S\t1.2.3.4:1\tanswered\t1\t2\t4294967296\t4\t0\tname\tmap\n") << broken;
    // The largest signed 64-bit number has 19 digits, and this one has 20.
    QTest::newRow("a time past 64 bits")
        << withServer("S\t1.2.3.4:1\tanswered\t99999999999999999999\t2\t3\t4\t0\tn\tm\n") << broken;
    // The tabs are all there, so the count of ten fields is right and the empty ping itself has to
    // be refused, not read as 0.
    QTest::newRow("an empty number")
        << withServer("S\t1.2.3.4:1\tanswered\t1\t\t3\t4\t0\tname\tmap\n") << broken;
    // A space after the digits is enough: a number must fill its field entirely.
    QTest::newRow("a number and more")
        << withServer("S\t1.2.3.4:1\tanswered\t1\t2 \t3\t4\t0\tname\tmap\n") << broken;
    // The writer leaves waiting rows out, so the word is no valid state in a file either.
    QTest::newRow("waiting") << withServer("S\t1.2.3.4:1\twaiting\t1\t2\t3\t4\t0\tname\tmap\n")
                             << broken;
    QTest::newRow("no address") << withServer("S\t\tanswered\t1\t2\t3\t4\t0\tname\tmap\n")
                                << broken;
    // 2,000 characters are already past the limit on an address, so the row needs no larger input.
    QTest::newRow("an address of megabytes")
        << withServer("S\t" + QByteArray(2000, '1') + "\tanswered\t1\t2\t3\t4\t0\tn\tm\n")
        << broken;
    QTest::newRow("an empty spelling")
        << withServer("A\t\n") << u"f was not read: line 3 holds a broken address"_qs;
    QTest::newRow("a player's frags in words")
        << withServer("P\tRanger\tmany\t1\t2\t3\t4\t\t0\n")
        << u"f was not read: line 3 holds a broken player line"_qs;
    const QString unknown = u"f was not read: line 3 holds not a line of the last list"_qs;
    QTest::newRow("a player a field short")
        << withServer("P\tRanger\t1\t1\t2\t3\t4\tred\n") << unknown;
    // This seven-field line is valid below a header of version 1, as firstVersionStillRead shows.
    // The number of fields allowed therefore depends on the header.
    QTest::newRow("a player of the first version in a second")
        << withServer("P\tRanger\t1\t1\t2\t3\t4\n") << unknown;
    QTest::newRow("a spectator mark neither 0 nor 1")
        << withServer("P\tRanger\t1\t1\t2\t3\t4\tred\tyes\n")
        << u"f was not read: line 3 holds a broken player line"_qs;
    QTest::newRow("a setting without its value") << withServer("K\thostname\n") << unknown;
    QTest::newRow("an unknown kind") << withServer("X\tanything\n") << unknown;
    QTest::newRow("an empty line") << withServer("\n") << unknown;
    // Only the line feed ends a line. The carriage return stays as the last character of the
    // spelling, and the file is accepted.
    QTest::newRow("carriage returns") << withServer("A\tx\r\n") << QString();
    QByteArray tooMany = kHeader;
    for (qsizetype i = 0; i <= kLastListMaxRows; ++i)
        tooMany += "S\t1.2.3.4:1\tnoanswer\t1\t0\t0\t-\t0\t\t\n";
    QTest::newRow("one server too many")
        << tooMany
        << u"f was not read: line %1 holds more than 65536 servers"_qs.arg(kLastListMaxRows + 2);
}

// A bad line anywhere refuses the whole file, naming the line; what is
// only unusual (a carriage return kept in a spelling) is read.
void LastListTest::badFilesRefusedWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    const LastListRead read = parseLastList(bytes, u"f"_qs);
    QCOMPARE(read.problem, problem);
    // Rows and a problem exclude each other: each accepted file here holds at least one server,
    // and a refused one must give back none.
    QCOMPARE(read.rows.empty(), !problem.isEmpty());
}

void LastListTest::oddFilesNotRead_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("problem");
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing << u"is not a regular file"_qs;
    for (const QString& thing : OddFiles::tooLarge())
        QTest::newRow(qPrintable(thing)) << thing << u"is larger than 16 MiB"_qs;
}

// A pipe, a device or a huge file by that name is reported, not read: the call
// returns at once.
void LastListTest::oddFilesNotRead()
{
    QFETCH(QString, thing);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString name = dir.filePath(u"lastlist.txt"_qs);
    QVERIFY(readLastList(name).problem.isEmpty());  // missing: the first run
    OddFiles::putInstead(name, thing);
    const LastListRead read = readLastList(name);
    // The start of the text is what counts, so the message may go on after it.
    QVERIFY2(read.problem.startsWith(name + u' ' + problem), qPrintable(read.problem));
    QVERIFY(read.rows.empty());
}

// Written whole off the caller's thread, read back in batches of at most
// kRowsPerBatch, in order.
void LastListTest::keeperWritesAndReadsInBatches()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(u"lastlist.txt"_qs);
    std::vector<KeptRow> rows;
    // The ports run from 1 to 5000. Each address is thus unique, and the comparison at the end
    // would show rows that were lost, doubled or out of order.
    for (int i = 0; i < 5000; ++i)
        rows.push_back({answeredRow(u"127.0.0.1:%1"_qs.arg(i + 1), "n", "m", i, 32, 3), i});
    {
        LastListKeeper writer(name);
        writer.save(writeLastList(rows));
    }  // the write is over when the keeper goes
    LastListKeeper reader(name);
    // The spy and the connection are in place before load(), so no signal can be missed.
    QSignalSpy ended(&reader, &LastListKeeper::loadEnded);
    std::vector<KeptRow> read;
    int batches = 0;
    connect(&reader, &LastListKeeper::loaded, this, [&](const std::vector<KeptRow>& batch) {
        // Inside the lambda a failing QVERIFY returns from the lambda alone; the test itself runs
        // on and is marked as failed.
        QVERIFY(qsizetype(batch.size()) <= LastListKeeper::kRowsPerBatch);
        read.insert(read.end(), batch.begin(), batch.end());
        ++batches;
    });
    reader.load();
    QVERIFY(read.empty());  // nothing from inside the call
    // The event loop first runs here, and the batches are delivered during this wait. By the time
    // the end is reported, all of them must have arrived.
    QTRY_COMPARE(ended.size(), 1);
    // This is a division rounded up. Were a batch 999 rows, it would give 5998 / 999 = 6: five
    // full batches and a last one of 5 rows.
    QCOMPARE(batches, (5000 + LastListKeeper::kRowsPerBatch - 1) / LastListKeeper::kRowsPerBatch);
    QCOMPARE(read.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        QCOMPARE(read[i].row.address, rows[i].row.address);
}

// A list written before players had teams: read, its players without them.
void LastListTest::firstVersionStillRead()
{
    const LastListRead read =
        parseLastList(kHeaderVersion1 + kServer + "P\tRanger\t1\t2\t3\t4\t5\n", u"f"_qs);
    QCOMPARE(read.problem, QString());
    QCOMPARE(read.rows.size(), std::size_t(1));
    const std::vector<PlayerInfo>& players = read.rows.front().row.playerList;
    QCOMPARE(players.size(), std::size_t(1));
    QCOMPARE(players.front().name, QByteArray("Ranger"));
    // The five numbers of the line are all different, so getting 3 shows that the ping is taken
    // from the third of them.
    QCOMPARE(players.front().pingMs(), std::optional<int>(3));
    QCOMPARE(players.front().team, QByteArray());
    QVERIFY(!players.front().spectator);
    // The nine-field player line of version 2 is refused below a header of version 1, and the good
    // server before it goes too.
    QCOMPARE(
        parseLastList(kHeaderVersion1 + kServer + "P\tRanger\t1\t2\t3\t4\t5\tred\t0\n", u"f"_qs)
            .rows.size(),
        std::size_t(0));
}

QTEST_GUILESS_MAIN(LastListTest)
#include "tst_last_list.moc"
