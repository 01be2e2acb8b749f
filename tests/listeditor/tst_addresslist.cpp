// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The address list file: its bytes, its safe replacement and the main
// window's start-up step that loads or creates it.
#include "core/AddressListFile.h"
#include "listeditor/AddressListCombo.h"
#include "platform/ErrorReport.h"
#include "platform/TComboBox.h"
#include "support/Deadline.h"
#include "support/FileSizeLimit.h"
#include "support/OddFiles.h"
#include "support/WorkFolder.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// A relative name: it resolves against the process's current folder, and the error messages quote
// it just as it stands here.
const QString kFile = QStringLiteral("adrlist.txt");

// Deliberately out of order: the start-up rows expect localhost, quake.se, qw.foppa.dk,
// troopers.fi, so a box or a created file that skipped the sorting shows up.
const QStringList kDesignTimeEntries = {u"qw.foppa.dk"_qs, u"localhost"_qs, u"troopers.fi"_qs,
                                        u"quake.se"_qs};

// The whole size is reserved first, so the loop appends without moving the bytes again: "host\r"
// 500000 times is one block of 2,500,000 bytes.
QByteArray repeated(const QByteArray& unit, int times)
{
    QByteArray bytes;
    bytes.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        bytes += unit;
    return bytes;
}

// Catches EPlatformError alone; an exception of another type passes through to the test runner
// instead of being mistaken for the expected failure.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EPlatformError& e) {
        return e.message();
    }
    // Returned rather than an empty text, so that a comparison with the expected message fails and
    // says why.
    return QStringLiteral("<nothing thrown>");
}

}  // namespace

// QTest runs the private slots; one ending in _data is no test of its own but fills the table for
// the slot without the suffix, which then runs once per row. A new table therefore needs both
// names to match.
class AddressListTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void format_data();
    void format();
    void everyByteButLineEndsComesBack();
    void hostileFilesLoad_data();
    void hostileFilesLoad();
    void unopenableFile_data();
    void unopenableFile();
    void saveReplacesWholeFile_data();
    void saveReplacesWholeFile();
    void newFileFollowsUmask();
    void saveThroughLinkKeepsLink();
    void uncreatableFile_data();
    void uncreatableFile();
    void saveFailingHalfwayKeepsOldFile_data();
    void saveFailingHalfwayKeepsOldFile();
    void startUp_data();
    void startUp();
    void startAfterCreationIsSilent();
};

// The rules the rows pin down: CR LF is one line end, a CR or LF by itself is one too, an end
// after the last line opens no further entry, and a zero byte ends the whole text.
void AddressListTest::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("no line end") << QByteArray("localhost") << QStringList{u"localhost"_qs};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("LF only") << QByteArray("a\nb") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{u""_qs};
    // Traced: CR LF ends an empty line, LF ends another, the first CR after the a ends "a", and
    // the last CR LF ends a third empty line, which makes four entries.
    QTest::newRow("empty lines kept")
        << QByteArray("\r\n\na\r\r\n") << QStringList{u""_qs, u""_qs, u"a"_qs, u""_qs};
    // Only CR before LF pairs up. Here LF ends "a", CR then ends an empty line, and "b" is the
    // last line without an end.
    QTest::newRow("LF CR is two ends")
        << QByteArray("a\n\rb") << QStringList{u"a"_qs, u""_qs, u"b"_qs};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{u"a"_qs, u""_qs, u"b"_qs};
    // The length is given because a QByteArray made from a bare literal stops at the first zero,
    // and the row would lose the very byte it is about. The 8 bytes are a, CR, LF, b, zero, c, CR,
    // LF.
    QTest::newRow("zero ends the text")
        << QByteArray("a\r\nb\0c\r\n", 8) << QStringList{u"a"_qs, u"b"_qs};
    // Nothing stands before the zero, so there is no entry at all, not one empty entry.
    QTest::newRow("zero first") << QByteArray("\0a\r\n", 4) << QStringList();
    // The zero separates the CR from the LF: the CR alone ends "a", and neither the LF nor the b
    // after the zero counts.
    QTest::newRow("zero after CR") << QByteArray("a\r\0\nb", 5) << QStringList{u"a"_qs};
    QTest::newRow("spaces and tabs kept") << QByteArray(" a \t\r\n") << QStringList{u" a \t"_qs};
    // Bytes 80 and 9F tell code page 1252 from Latin-1, which would turn them into control
    // characters instead of the euro sign and the Y with diaeresis.
    QTest::newRow("code page 1252")
        << QByteArray("caf\xe9\r\n\x80\x9f\xff")
        << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac\u0178\u00ff")};
}

void AddressListTest::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    // The view carries the size, so a zero byte and what follows it reach the parser; a plain
    // character pointer would end there.
    QCOMPARE(parseAddressList(std::string_view(bytes.constData(), bytes.size())), entries);
}

void AddressListTest::format_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");
    // No entries means no bytes. A single line end here would read back as one empty entry.
    QTest::newRow("empty list, empty file") << QStringList() << QByteArray();
    QTest::newRow("CR LF after the last too")
        << QStringList{u"a"_qs, u"b"_qs} << QByteArray("a\r\nb\r\n");
    // Each empty entry is a bare CR LF, four bytes for two, and parsing gives two empty entries
    // back.
    QTest::newRow("empty entries") << QStringList{u""_qs, u""_qs} << QByteArray("\r\n\r\n");
    QTest::newRow("order kept") << QStringList{u"zeta"_qs, u"Alpha"_qs}
                                << QByteArray("zeta\r\nAlpha\r\n");
    QTest::newRow("code page 1252")
        << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac")}
        << QByteArray("caf\xe9\r\n\x80\r\n");
}

void AddressListTest::format()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QCOMPARE(formatAddressList(entries), bytes);
}

void AddressListTest::everyByteButLineEndsComesBack()
{
    WorkFolder folder;
    QByteArray line;
    // Starts at 1 since zero ends the text; without CR and LF too, the line holds 253 different
    // bytes.
    for (int byte = 1; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n')
            line += char(byte);
    folder.write(kFile, line + "\r\n");
    const QStringList entries = readAddressList(kFile).entries;
    QCOMPARE(entries.size(), 1);
    // One character per byte: none dropped, none widened into two.
    QCOMPARE(entries[0].size(), line.size());
    writeAddressList(kFile, entries);
    QCOMPARE(WorkFolder::read(kFile), line + "\r\n");
}

void AddressListTest::hostileFilesLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    const int mb = 1 << 20;
    QTest::newRow("one 4 MB line")
        << QByteArray(4 * mb, 'q') << 1 << QString(4 * mb, u'q') << QString(4 * mb, u'q');
    QTest::newRow("high bytes only") << repeated("\x80\xff\xe9", mb) << 1
                                     << QString(QStringLiteral("\u20ac\u00ff\u00e9")).repeated(mb)
                                     << QString(QStringLiteral("\u20ac\u00ff\u00e9")).repeated(mb);
    QTest::newRow("half a million CR-only lines") << repeated("host\r", 500000) << 500000 << "host"
                                                  << "host";
    // Each unit gives four entries, "a", "b", "c" and the empty one between the two CRs, so 300000
    // units give 1200000. A unit ends in CR and the next begins with a, so no pair forms across
    // the seam.
    QTest::newRow("mixed line ends") << repeated("a\r\nb\nc\r\r", 300000) << 1200000 << "a"
                                     << "";
    // Only the 400000 lines before the zero count; the equally many after it are cut off, so the
    // last entry is still x:1.
    QTest::newRow("zero in the middle")
        << repeated("x:1\r\n", 400000) + QByteArray(1, '\0') + repeated("y\r\n", 400000) << 400000
        << "x:1"
        << "x:1";
}

void AddressListTest::hostileFilesLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    WorkFolder folder;
    folder.write(kFile, bytes);
    const QStringList entries = readAddressList(kFile).entries;
    // Has to come before first() and last(), which must not be called on an empty list; a failed
    // QCOMPARE leaves the function here.
    QCOMPARE(entries.size(), count);
    QCOMPARE(entries.first(), first);
    QCOMPARE(entries.last(), last);
}

// Both rows must give the same message: a link to itself exists as a name, yet opening it fails
// because the system gives up following it.
void AddressListTest::unopenableFile_data()
{
    QTest::addColumn<QString>("thing");
    QTest::newRow("missing") << "";
    QTest::newRow("a link to itself") << "link to itself";
}

void AddressListTest::unopenableFile()
{
    QFETCH(QString, thing);
    WorkFolder folder;
    if (!thing.isEmpty())
        OddFiles::putInstead(kFile, thing);
    // The read hands back the file's state beside the entries, and raiseReadError turns that state
    // into the exception.
    QCOMPARE(messageOf([] { raiseReadError(readAddressList(kFile).file, kFile); }),
             QStringLiteral("Cannot open file adrlist.txt"));
}

void AddressListTest::saveReplacesWholeFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray("<none>") << QStringList{u"localhost"_qs}
                              << QByteArray("localhost\r\n");
    // A save that wrote over the old bytes without cutting the file would leave the tail of the
    // longer list behind.
    QTest::newRow("longer file shrinks") << QByteArray("a.long.host.name\r\nanother.one\r\n")
                                         << QStringList{u"b"_qs} << QByteArray("b\r\n");
    QTest::newRow("emptied") << QByteArray("a\r\n") << QStringList() << QByteArray();
}

void AddressListTest::saveReplacesWholeFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, after);
    WorkFolder folder;
    if (before != "<none>")
        folder.write(kFile, before);
    writeAddressList(kFile, entries);
    QCOMPARE(WorkFolder::read(kFile), after);
    // Nothing but the list itself may remain, so a temporary file used for the save has to be
    // gone.
    QCOMPARE(folder.contents(), QStringList{kFile});
}

void AddressListTest::newFileFollowsUmask()
{
    WorkFolder folder;
    // The mask belongs to the whole process, so it is put back straight after the save. With 022 a
    // new file gets 0666 less 022, that is 0644.
    const mode_t previous = ::umask(022);
    writeAddressList(kFile, {u"localhost"_qs});
    ::umask(previous);
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Qt also reports the rights of the user running the test, which depend on who that is, so
    // they are masked out. The owner-only rights usual for a temporary file would fail here.
    QCOMPARE(QFile::permissions(kFile) & ~(QFile::ReadUser | QFile::WriteUser), readable);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave
// shared.txt with the old list; the save has to reach the link's target.
void AddressListTest::saveThroughLinkKeepsLink()
{
    WorkFolder folder;
    folder.write(QStringLiteral("shared.txt"), "old\r\n");
    QVERIFY(QFile::link(QStringLiteral("shared.txt"), kFile));
    writeAddressList(kFile, {u"new"_qs});
    QVERIFY(QFileInfo(kFile).isSymLink());
    QCOMPARE(WorkFolder::read(QStringLiteral("shared.txt")), QByteArray("new\r\n"));
}

void AddressListTest::uncreatableFile_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("directory by that name") << "directory";
    QTest::newRow("read-only folder, no file") << "read-only folder";
    QTest::newRow("read-only folder, old file") << "read-only folder with file";
    // Renaming over a file needs write permission on the folder alone, so this row catches a save
    // that ignores the file's own read-only mark.
    QTest::newRow("read-only file") << "read-only file";
}

void AddressListTest::uncreatableFile()
{
    QFETCH(QString, obstacle);
    // Only the permission rows are skipped for root; the directory row holds for every user.
    if (obstacle.startsWith(u"read-only"_qs) && WorkFolder::runningAsRoot())
        QSKIP("root writes where the permissions say no");
    WorkFolder folder;
    const QByteArray old("old.host\r\n");
    if (obstacle == u"directory"_qs) {
        folder.blockWithDirectory(kFile);
    } else if (obstacle == u"read-only file"_qs) {
        folder.write(kFile, old);
        QFile::setPermissions(kFile, QFile::ReadOwner);
    } else {
        if (obstacle.endsWith(u"with file"_qs))
            folder.write(kFile, old);
        folder.makeReadOnly();
    }
    const QStringList before = folder.contents();
    QCOMPARE(messageOf([] { writeAddressList(kFile, {u"new.host"_qs}); }),
             QStringLiteral("Cannot create file adrlist.txt"));
    QCOMPARE(folder.contents(), before);
    // Two of the obstacles leave no regular file to read: the directory, and the read-only folder
    // without a list.
    if (QFileInfo(kFile).isFile())
        QCOMPARE(WorkFolder::read(kFile), old);
}

void AddressListTest::saveFailingHalfwayKeepsOldFile_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("count");
    // Both a list that fits one write buffer and one far bigger: a short
    // write must not go unnoticed in either.
    QTest::newRow("just past the limit") << 64 << 10;
    QTest::newRow("far past the limit") << 4096 << 2000;
}

void AddressListTest::saveFailingHalfwayKeepsOldFile()
{
    QFETCH(int, limit);
    QFETCH(int, count);
    WorkFolder folder;
    const QByteArray old("localhost\r\nqw.foppa.dk\r\n");
    folder.write(kFile, old);
    // Each line takes 33 bytes with its CR LF, so 10 lines are 330 bytes against a limit of 64,
    // and 2000 lines are 66,000 against 4096. The old file's 24 bytes fit within both.
    const QStringList longer(count, QStringLiteral("a.rather.long.server.name:27500"));
    QString message;
    {
        // The limit lasts for this block alone, so the checks and the test log are not held to it.
        const FileSizeLimit sizeLimit{rlim_t(limit)};
        message = messageOf([&] { writeAddressList(kFile, longer); });
    }
    QCOMPARE(message, QStringLiteral("Cannot create file adrlist.txt"));
    QCOMPARE(WorkFolder::read(kFile), old);
    QCOMPARE(folder.contents(), QStringList{kFile});
}

// Any fileState besides present, missing and uncreatable names a thing OddFiles puts in the file's
// place. For those rows fileAfter is not compared; elsewhere "<missing>" means that no file is
// there.
void AddressListTest::startUp_data()
{
    QTest::addColumn<QString>("fileState");
    QTest::addColumn<QByteArray>("fileBefore");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("reports");
    const QStringList designTime = {u"localhost"_qs, u"quake.se"_qs, u"qw.foppa.dk"_qs,
                                    u"troopers.fi"_qs};
    QTest::newRow("missing: created from the design-time list")
        << "missing" << QByteArray() << designTime
        << QByteArray("localhost\r\nquake.se\r\nqw.foppa.dk\r\ntroopers.fi\r\n")
        << QStringList{u"Address List not found, creating...(adrlist.txt)"_qs} << QStringList();
    // The file mixes line ends and has none after its last line; it must stay that way, so loading
    // does not write the sorted list back.
    QTest::newRow("present: loaded sorted, file untouched")
        << "present" << QByteArray("zeta:27500\nAlpha\r\nlocalhost")
        << QStringList{u"Alpha"_qs, u"localhost"_qs, u"zeta:27500"_qs}
        << QByteArray("zeta:27500\nAlpha\r\nlocalhost") << QStringList() << QStringList();
    QTest::newRow("present but empty: no entries")
        << "present" << QByteArray() << QStringList() << QByteArray() << QStringList()
        << QStringList();
    // No "creating" warning is expected, just the report, whose text has a full stop that the
    // exception's own message lacks.
    QTest::newRow("missing and uncreatable: design-time list stays")
        << "uncreatable" << QByteArray() << designTime << QByteArray("<missing>") << QStringList()
        << QStringList{u"Cannot create file adrlist.txt."_qs};
    // The 18 bytes keep the zero and what follows. The piece before the zero, alpha, still counts
    // as an entry.
    QTest::newRow("zero byte: the lines before it, silently")
        << "present" << QByteArray("zeta\r\nalpha\0beta\r\n", 18)
        << QStringList{u"alpha"_qs, u"zeta"_qs} << QByteArray("zeta\r\nalpha\0beta\r\n", 18)
        << QStringList() << QStringList();
    // Reported once, left as it is: nothing is created in its place.
    for (const QString& thing : OddFiles::notRegular())
        QTest::addRow("%s: reported, left alone", qPrintable(thing))
            << thing << QByteArray() << designTime << QByteArray("<missing>")
            << QStringList{u"adrlist.txt is not a regular file"_qs} << QStringList();
    // 17 times 1,048,576 is 17,825,792 bytes, one MiB over the 16 MiB that the message names.
    QTest::newRow("sparse 17 MiB: reported with its size, left alone")
        << "sparse 17 MiB" << QByteArray() << designTime << QByteArray("<missing>")
        << QStringList{u"adrlist.txt is larger than 16 MiB (17,825,792 bytes)"_qs} << QStringList();
}

void AddressListTest::startUp()
{
    QFETCH(QString, fileState);
    QFETCH(QByteArray, fileBefore);
    QFETCH(QStringList, items);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, reports);
    WorkFolder folder;
    const bool odd =
        fileState != u"present"_qs && fileState != u"missing"_qs && fileState != u"uncreatable"_qs;
    if (fileState == u"present"_qs)
        folder.write(kFile, fileBefore);
    if (odd)
        OddFiles::putInstead(kFile, fileState);
    // Taken once the thing is in place, to be compared after the step.
    const QString kindBefore = OddFiles::kindOf(kFile);
    QWidget window;
    TComboBox addr(&window, QStringLiteral("addr"), 0, 0, 169, 22, true);
    // Must precede the step: these items are what a missing file is created from and what stays
    // when nothing can be loaded.
    addr.setItems(kDesignTimeEntries);
    {
        // As on a full disk: the new file cannot be written, whoever runs the test.
        std::optional<FileSizeLimit> full;
        // With a limit of 0 a file can still be created, but its first byte cannot be written; the
        // row expects that no empty file is left behind.
        if (fileState == u"uncreatable"_qs)
            full.emplace(0);
        const Deadline deadline(Deadline::kGenerous, "the address list's start-up step");
        // The guard turns an exception from the step into the report that the table expects,
        // instead of letting it end the test.
        ErrorReport::guard([&] { loadOrCreateAddressList(addr); });
    }
    QCOMPARE(addr.Items(), items);
    // A thing that is no regular file may have no bytes to read, or block the reader, so its kind
    // is compared instead of its content.
    if (odd)
        QCOMPARE(OddFiles::kindOf(kFile), kindBefore);  // nothing written to it or in its place
    else
        QCOMPARE(WorkFolder::read(kFile), fileAfter);
    QCOMPARE(folder.dialogTexts(DialogType::Warning), warnings);
    QCOMPARE(folder.dialogTexts(DialogType::Report), reports);
}

// The second box starts with other items of its own, so equal lists at the end prove that it read
// the created file. The dialog count stays at the one warning from the creation.
void AddressListTest::startAfterCreationIsSilent()
{
    WorkFolder folder;
    QWidget window;
    TComboBox first(&window, QStringLiteral("addr"), 0, 0, 169, 22, true);
    first.setItems(kDesignTimeEntries);
    loadOrCreateAddressList(first);
    QCOMPARE(folder.dialogs.size(), std::size_t(1));
    TComboBox second(&window, QStringLiteral("addr"), 0, 0, 169, 22, true);
    second.setItems({u"other.design.time"_qs});
    loadOrCreateAddressList(second);
    QCOMPARE(folder.dialogs.size(), std::size_t(1));
    QCOMPARE(second.Items(), first.Items());
}

// The combo boxes are widgets and need a QApplication, which the guiless main would not provide.
QTEST_MAIN(AddressListTest)
#include "tst_addresslist.moc"
