// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The reading of the programs' files of lines: only regular files are read,
// never waiting on what stands in their place, and only up to the limit;
// the stamps that show another program's change; the atomic save, which
// gives the stamp of what it wrote and replaces nothing but a regular file.
#include "core/AddressListFile.h"
#include "core/AtomicFile.h"
#include "core/ListFile.h"
#include "support/Deadline.h"
#include "support/OddFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts a regular file, something odd or nothing at all under this one name and checks what the
// reading and saving functions make of it. The name is relative, so a test that uses it first
// makes a Folder, which switches to a temporary directory. The stamp tests read, let change act as
// another program, and read again; the save tests look at the stamp returned and at what stands
// there afterwards. Calls on odd things run under a Deadline.
const QString kFile = QStringLiteral("list.txt");

// A fresh temporary folder as the current directory.
class Folder {
public:
    // previous_ is filled in the initializer list, before setCurrent changes what currentPath
    // returns.
    Folder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    // Goes back before the members are destroyed, so the temporary directory is no longer the
    // current one when it is removed.
    ~Folder() { QDir::setCurrent(previous_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Without Append an existing file is truncated and written in place. A failure ends the whole
// program, as no test means anything without its file.
void write(const QString& name, const QByteArray& bytes, QIODevice::OpenMode mode = {})
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

// Another program's change, as it may come.
void change(const QString& how)
{
    if (how == u"appended") {
        // The size grows from 6 to 9 bytes.
        write(kFile, "c\r\n", QIODevice::Append);
    } else if (how == u"rewritten, same size") {
        // A second later, as a slower writer would be: a change within one
        // tick of the file system's clock is not seen.
        const QDateTime modified = QFileInfo(kFile).lastModified();
        // Again 6 bytes in the same file, so neither size nor inode can show this change; the
        // modification time has to.
        write(kFile, "x\r\ny\r\n");
        QFile file(kFile);
        // ReadWrite opens without truncating, so the new bytes stay while the time is set.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
    } else if (how == u"replaced, same bytes and time") {
        // Taken before the old file is replaced and given to the new one, so size and modification
        // time match. Both files exist at once until the rename, so their inodes differ.
        const QDateTime modified = QFileInfo(kFile).lastModified();
        write(QStringLiteral("new.txt"), "a\r\nb\r\n");
        QFile file(QStringLiteral("new.txt"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        // The system call replaces an existing target, which QFile::rename refuses to do.
        QVERIFY(::rename("new.txt", "list.txt") == 0);
    } else {
        // A name in the rows that matches no branch fails the test instead of passing as a change.
        // The check macros leave this function alone; the calling test runs on, marked as failed.
        QFAIL(qPrintable(how));
    }
}

}  // namespace

class ListFileTest : public QObject {
    Q_OBJECT

private slots:
    void regularFile_data();
    void regularFile();
    void notRead_data();
    void notRead();
    void readAtMostStopsPastTheLimit();
    void stampShowsAChange_data();
    void stampShowsAChange();
    void saveGivesTheStampOfItsFile();
    void saveReplacesOnlyARegularFile_data();
    void saveReplacesOnlyARegularFile();
    void addressListNamesTheZeroByteLine();
};

void ListFileTest::regularFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("lines") << QByteArray("a\r\nb\nc");
    // The length is given because a QByteArray made from the literal alone would stop at the first
    // zero byte.
    QTest::newRow("zero bytes kept") << QByteArray("a\0b\0", 4);
    // The limit is inclusive: a file of exactly kMaxListBytes bytes is still expected as Read.
    QTest::newRow("just at the limit") << QByteArray(kMaxListBytes, 'q');
}

void ListFileTest::regularFile()
{
    QFETCH(QByteArray, bytes);
    Folder folder;
    write(kFile, bytes);
    const ListFile file = readListFile(kFile);
    QCOMPARE(file.state, ListFile::State::Read);
    QCOMPARE(file.bytes, bytes);
    QCOMPARE(file.stamp.size, bytes.size());
    QVERIFY(file.stamp.inode != 0);
}

void ListFileTest::notRead_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<ListFile::State>("state");
    QTest::addColumn<qint64>("size");
    QTest::newRow("missing") << "" << ListFile::State::Missing << qint64(0);
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing << ListFile::State::NotRegular << qint64(0);
    // Of these states, TooLarge is the one that comes with a size; the other rows expect 0.
    for (const QString& thing : OddFiles::tooLarge())
        QTest::newRow(qPrintable(thing))
            << thing << ListFile::State::TooLarge << OddFiles::sizeOf(thing);
    // The name exists but can never be resolved, so the state differs from Missing.
    QTest::newRow("link to itself") << "link to itself" << ListFile::State::Unopenable << qint64(0);
}

void ListFileTest::notRead()
{
    QFETCH(QString, thing);
    QFETCH(ListFile::State, state);
    QFETCH(qint64, size);
    Folder folder;
    // The empty string is the row for a missing file: nothing is put in place.
    if (!thing.isEmpty())
        OddFiles::putInstead(kFile, thing);
    // Compared again at the end, to notice a read that removed or replaced what stood there.
    const QString before = OddFiles::kindOf(kFile);
    ListFile file;
    {
        // A plain open of a fifo for reading waits for a writer, so a careless reader would hang
        // here. The inner block ends the Deadline right after the read.
        const Deadline deadline(Deadline::kGenerous, "reading a list that is no regular file");
        file = readListFile(kFile);
    }
    QCOMPARE(file.state, state);
    QCOMPARE(file.size, size);
    QVERIFY(file.bytes.isEmpty());
    QCOMPARE(OddFiles::kindOf(kFile), before);
}

// brannix-query reads its lists from pipes this way: /dev/zero never ends.
void ListFileTest::readAtMostStopsPastTheLimit()
{
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    int failure = 0;
    const std::optional<QByteArray> bytes = readAtMost(fd, 100000, failure);
    ::close(fd);
    QVERIFY(bytes);
    // One byte more than the limit tells the caller that there was too much; exactly 100000 would
    // mean that the input just fitted. Stopping there is no failure, so failure stays 0.
    QCOMPARE(bytes->size(), 100001);
    QCOMPARE(failure, 0);
}

void ListFileTest::stampShowsAChange_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("appended") << "appended";
    QTest::newRow("rewritten in place, same size") << "rewritten, same size";
    QTest::newRow("replaced by a rename") << "replaced, same bytes and time";
}

void ListFileTest::stampShowsAChange()
{
    QFETCH(QString, how);
    Folder folder;
    write(kFile, "a\r\nb\r\n");
    const FileStamp first = readListFile(kFile).stamp;
    QCOMPARE(readListFile(kFile).stamp, first);  // unchanged, the same
    change(how);
    QVERIFY(readListFile(kFile).stamp != first);
}

void ListFileTest::saveGivesTheStampOfItsFile()
{
    Folder folder;
    write(QStringLiteral("target.txt"), "old\r\n");
    // The save is given a symbolic link, not the file itself. The test reads back through the same
    // name and does not look at whether the link is still there.
    QVERIFY(QFile::link(QStringLiteral("target.txt"), kFile));
    const std::optional<FileStamp> written = writeFileAtomically(kFile, "new\r\n");
    QVERIFY(written);
    const ListFile file = readListFile(kFile);
    QCOMPARE(file.bytes, QByteArray("new\r\n"));
    // Equal stamps let a program tell its own save from a later change by another one.
    QCOMPARE(file.stamp, *written);
}

void ListFileTest::saveReplacesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("thing");
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing;
}

void ListFileTest::saveReplacesOnlyARegularFile()
{
    QFETCH(QString, thing);
    Folder folder;
    OddFiles::putInstead(kFile, thing);
    const QString before = OddFiles::kindOf(kFile);
    {
        const Deadline deadline(Deadline::kGenerous, "saving over a list that is no regular file");
        // A refused save gives an empty optional.
        QVERIFY(!writeFileAtomically(kFile, "new\r\n"));
    }
    QCOMPARE(OddFiles::kindOf(kFile), before);
    // What was put there is the one entry; a link to a fifo brings the fifo along, which makes
    // two. QDir::System is needed for fifos to be listed at all.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
             thing == u"link to fifo" ? 2 : 1);  // no temporary file left
}

void ListFileTest::addressListNamesTheZeroByteLine()
{
    Folder folder;
    write(kFile, QByteArray("a\r\nb\nc\0d\r\ne\r\n", 13));
    const AddressListRead list = readAddressList(kFile);
    QCOMPARE(list.file.state, ListFile::State::Read);
    QCOMPARE(list.entries, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    QCOMPARE(list.zeroByteLine, std::optional<qsizetype>(3));
    // Without a zero byte the line number is absent, not 0.
    write(kFile, "a\r\nb\r\n");
    QCOMPARE(readAddressList(kFile).zeroByteLine, std::nullopt);
}

QTEST_GUILESS_MAIN(ListFileTest)
#include "tst_listfile.moc"
