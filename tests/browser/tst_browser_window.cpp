// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser window over a source of our own (no network but the
// loopback peers the main window's Info talks to), beside a real main
// window and address list editor.
#include "browser/BrowserFixture.h"
#include "browser/BrowserParts.h"
#include "browser/FriendsDialog.h"
#include "browser/MastersEditor.h"
#include "browser/ServerBrowser.h"
#include "browser/StatusLine.h"
#include "serverlist/LastList.h"
#include "serverlist/MastersFile.h"
#include "serverlist/Rows.h"

#include "about/TForm3.h"
#include "listeditor/TForm2.h"
#include "mainwindow/TForm1.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TStatusBar.h"
#include "query/StatusExchange.h"
#include "support/Deadline.h"
#include "support/FileSizeLimit.h"
#include "support/Form1Fixture.h"
#include "support/InfoQuery.h"
#include "support/OddFiles.h"
#include "support/SampleReply.h"
#include "support/UdpPeer.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Built from pointer and length, so a zero byte inside the request would not cut it short; the
// tests compare this whole datagram with what a peer received.
const QByteArray kRequest(kStatusRequest.data(), qsizetype(kStatusRequest.size()));
// Only a name to the fake source. Tests in which the main window really talks to a server take the
// port of a UdpPeer instead.
const QString kAddress = u"127.0.0.1:27002"_qs;

// A client stand-in: writes its arguments, one a line, beside itself.
struct RecordingClient {
    // Declared before program, because members are initialised in this order and program's path is
    // made from dir. The folder goes with this object, so it has to outlive the client a test has
    // started.
    QTemporaryDir dir;
    QString program;

    // The name matters only where the client is searched for rather than given by its path:
    // joinFindsEzquakeOnPath passes "ezquake".
    explicit RecordingClient(const QString& name = u"client"_qs) : program(dir.path() + u'/' + name)
    {
        // The file closes as script leaves the constructor. That must come before a test starts
        // the client, since Linux refuses to execute a file still open for writing. The quoted
        // "$@" keeps an argument with spaces on one line, so "Big Guy" is recorded as one line and
        // not as two.
        QFile script(program);
        if (!script.open(QIODevice::WriteOnly)
            || script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done "
                            "> \"$0.args\"\n")
                   < 0)
            qFatal("cannot write the client");
        // Without the execute permission the script could neither be started nor count as a client
        // found on PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The client is a process of its own and may not have written yet when a test first looks.
    // Callers therefore poll with QTRY_COMPARE; a missing or half-written file just compares
    // unequal and is read again.
    QByteArray arguments() const { return WorkFolder::read(program + u".args"_qs); }
};

// As the system delivers it: a click, then the second press as a double-click.
void doubleClick(QWidget* widget, const QPoint& at)
{
    // The position is in the widget's own coordinates, which for a table row are those of the
    // viewport and not of the view around it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

}  // namespace

// Each test builds its own BrowserFixture, so windows and files do not carry over from one to the
// next; what belongs to the process, such as the default locale, a test sets back itself. The
// tests play the source's part by hand: list() names servers, answer() delivers rows, and
// progress, masterOutcome and finished are emitted as signals. A second ServerBrowser over the
// same form and editor stands for the next run, and reads what the first one left in the settings
// and last list files.
class BrowserWindowTest : public QObject {
    Q_OBJECT

private slots:
    void firstOpeningRefreshes();
    void masters_data();
    void masters();
    void mastersFileThatCannotBeCreated();
    void opensBesideAMastersPipe_data();
    void opensBesideAMastersPipe();
    void hundredThousandMasters();
    void settingsFileThatIsNoFile_data();
    void settingsFileThatIsNoFile();
    void mastersEditorSavesTheFile_data();
    void mastersEditorSavesTheFile();
    void statusLine();
    void manyFailedMasters();
    void theCapIsShown();
    void statusCountsFollowTheRows();
    void statusCountsTheRowsShown_data();
    void statusCountsTheRowsShown();
    void statusIsAnnouncedAtMostOnceASecond();
    void rowOpensInTheMainWindow_data();
    void rowOpensInTheMainWindow();
    void rowWaitsForTheRunningQuery();
    void addGoesThroughTheEditor();
    void joinStartsTheClientWithoutAShell();
    void joinFindsEzquakeOnPath();
    void sizeIsRemembered();
    void keysAndContextMenu();
    void escapeClearsTheFilter_data();
    void escapeClearsTheFilter();
    void emptiedMaxPingMeansAnyPing();
    void everyButtonHasAMnemonicOfItsOwn();
    void playersOfTheSelectedServer();
    void columnsHiddenAndShownFromTheHeader();
    void settingsOfTheSelectedServer();
    void modModeAndPasswordFilters();
    void selectionStaysWithItsServer();
    void followsQuakeWorldCharacters();
    void addressListBox();
    void screenReaderNamesAndTabOrder();
    void choicesAreRemembered();
    void traitChoicesAreRememberedBeforeTheirRows();
    void strangeChoicesAreLeftAlone();
    void columnsKeptBeforeTheNewerOnes_data();
    void columnsKeptBeforeTheNewerOnes();
    void aWholeRefreshDropsWhatNoMasterLists_data();
    void aWholeRefreshDropsWhatNoMasterLists();
    void lastListShownAtOpen_data();
    void lastListShownAtOpen();
    void lastListWrittenAfterRefreshAndOnClose();
    void agesMoveOnWhileTheWindowShows();
};

// The first showing refreshes by itself; later ones keep the rows until the user asks. The number
// of recorded refreshes tells these apart: 0 before the window shows, 1 after it shows and still 1
// after hiding and showing again, 2 after F5, 3 after the Refresh button.
void BrowserWindowTest::firstOpeningRefreshes()
{
    // One line of each kind the reader has to cope with: spaces around an address, CR LF and bare
    // LF ends, a comment, an empty line, and an address without a port, which is asked at 27000.
    BrowserFixture f("  127.0.0.1:27000 \r\n# a comment\n\n127.0.0.2:27001\n127.0.0.3\n");
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    QCOMPARE(b.windowTitle(), u"Server Browser"_qs);
    // A window of fixed size has equal minimum and maximum sizes, so the difference shows that
    // this one can be resized.
    QVERIFY(b.minimumSize() != b.maximumSize());
    QVERIFY(f.source.refreshes.empty());
    f.showActive();
    QCOMPARE(f.source.refreshes.size(), std::size_t(1));
    QCOMPARE(f.source.refreshes[0].masters,
             QStringList({u"127.0.0.1:27000"_qs, u"127.0.0.2:27001"_qs, u"127.0.0.3:27000"_qs}));
    // The user's own servers travel in extra, and only while the "Address list" box is checked;
    // here it is not.
    QVERIFY(f.source.refreshes[0].extra.isEmpty());
    QVERIFY(parts.progressBar->isVisible());
    QVERIFY(parts.stopButton->isEnabled());

    // A server is listed first and answered later, as in a real refresh. Until its answer comes
    // the progress stands at 0 of 1, and the bar takes the second number as its maximum.
    f.source.list({kAddress});
    emit f.source.progress(0, 1);
    QCOMPARE(parts.progressBar->maximum(), 1);
    f.source.answer({answeredRow(kAddress, "one", "dm2", 1, 8, 20)});
    emit f.source.progress(1, 1);
    parts.stopButton->click();  // the fake ends at once
    QVERIFY(!parts.progressBar->isVisible());
    QVERIFY(!parts.stopButton->isEnabled());

    // Opened again later, the window shows the last list.
    b.hide();
    f.showActive();
    QCOMPARE(f.source.refreshes.size(), std::size_t(1));
    QCOMPARE(b.filter()->rowCount(), 1);
    QTest::keyClick(&b, Qt::Key_F5);
    QCOMPARE(f.source.refreshes.size(), std::size_t(2));
    // A refresh keeps the rows, old (greyed, with their age) until answered.
    QCOMPARE(b.filter()->rowCount(), 1);
    QVERIFY(b.model()->isOld(0));
    // This index is used again after the next answer. It is not a persistent one, so the checks
    // rely on the single row being updated in place, neither removed nor moved.
    const QModelIndex ping = b.filter()->index(0, ServerListModel::Ping);
    QCOMPARE(ping.data().toString(), u"just now"_qs);
    QVERIFY(ping.data(Qt::ForegroundRole).isValid());
    f.source.answer({answeredRow(kAddress, "one", "dm2", 2, 8, 30)});
    QVERIFY(!b.model()->isOld(0));
    QCOMPARE(ping.data().toInt(), 30);
    parts.refreshButton->click();
    QCOMPARE(f.source.refreshes.size(), std::size_t(3));
    QVERIFY(f.dialogs.empty());
}

// Each row sets up one state of masters.txt, perhaps with BRANNIX_MASTERS beside it, and gives the
// list to be asked, the bytes the file holds afterwards and the warning, empty when nothing is to
// be told.
void BrowserWindowTest::masters_data()
{
    QTest::addColumn<QString>("thing");    // what stands in the file's place, when not the file
    QTest::addColumn<QByteArray>("file");  // null: no file
    // Null leaves BRANNIX_MASTERS unset, so the file decides.
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QStringList>("expected");
    // Compared only in rows without a thing. The others leave it null, and masters() checks
    // instead that the thing is still of the same kind.
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QString>("warning");

    // Names only: the test reads the list and never refreshes, and the
    // fixture's source is a fake that records what it would ask, so
    // nothing is looked up or sent.
    const QStringList publicOnes = {u"master.quakeworld.nu:27000"_qs,
                                    u"master.quakeservers.net:27000"_qs,
                                    u"qwmaster.fodquake.net:27000"_qs};
    // The bytes of the file the browser creates by itself: one address a line, ended by CR LF, in
    // the order in which they are asked.
    const QByteArray publicFile = "master.quakeworld.nu:27000\r\nmaster.quakeservers.net:27000\r\n"
                                  "qwmaster.fodquake.net:27000\r\n";
    const QString instead = u"; the public masters are used for this run."_qs;
    QTest::newRow("missing: created with the public masters")
        << "" << QByteArray() << QByteArray() << publicOnes << publicFile << "";
    QTest::newRow("the file's own")
        << "" << QByteArray("127.0.0.5:27100\n") << QByteArray()
        << QStringList{u"127.0.0.5:27100"_qs} << QByteArray("127.0.0.5:27100\n") << "";
    // A file holding just a comment is a valid list of no masters. Unlike a missing file it
    // neither brings the public masters back nor is rewritten.
    QTest::newRow("an empty file asks no master") << "" << QByteArray("# none\n") << QByteArray()
                                                  << QStringList() << QByteArray("# none\n") << "";
    // In the variable a comma, spaces or both part the entries, and an entry without a port gets
    // 27000, as in the file: three masters come out of this text.
    QTest::newRow("the variable replaces the file, which stays")
        << "" << QByteArray("127.0.0.5:27100\n")
        << QByteArray("127.0.0.2:27001, 127.0.0.3  127.0.0.4:5")
        << QStringList{u"127.0.0.2:27001"_qs, u"127.0.0.3:27000"_qs, u"127.0.0.4:5"_qs}
        << QByteArray("127.0.0.5:27100\n") << "";
    // "<missing>" is what WorkFolder::read gives for a file that is not there. The public list is
    // written only when the file is what decides.
    QTest::newRow("the variable creates no file")
        << "" << QByteArray() << QByteArray("127.0.0.2") << QStringList{u"127.0.0.2:27000"_qs}
        << QByteArray("<missing>") << "";
    const QByteArray zeroOnLine3("127.0.0.5:27100\r\n# local\r\n127.0.0.6\0:27000\r\n127.0.0.7\r\n",
                                 50);
    QTest::newRow("zero byte: refused, as brannix-query refuses it")
        << "" << zeroOnLine3 << QByteArray() << publicOnes << zeroOnLine3
        << u"masters.txt has a zero byte on line 3"_qs + instead;
    // Opening a link that points to itself fails with ELOOP, and the text in brackets is the
    // system's wording of that error.
    QTest::newRow("unreadable") << "link to itself" << QByteArray() << QByteArray() << publicOnes
                                << QByteArray()
                                << u"Cannot read masters.txt (Too many levels of symbolic links)"_qs
                                       + instead;
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing))
            << thing << QByteArray() << QByteArray() << publicOnes << QByteArray()
            << u"masters.txt is not a regular file"_qs + instead;
    // 1,073,741,824 is 1024 * 1024 * 1024, 64 times the limit of 16 MiB. Being sparse, the file
    // takes next to no room on the disk, yet reading it whole would need all that memory.
    QTest::newRow("sparse 1 GB") << "sparse 1 GB" << QByteArray() << QByteArray() << publicOnes
                                 << QByteArray()
                                 << u"masters.txt is larger than 16 MiB (1,073,741,824 bytes)"_qs
                                        + instead;
}

// Each problem is told once, however often the masters are read; what
// stands in the file's place is neither read nor written.
void BrowserWindowTest::masters()
{
    QFETCH(QString, thing);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, variable);
    QFETCH(QString, warning);
    BrowserFixture f(file);
    if (!thing.isEmpty())
        OddFiles::putInstead(u"masters.txt"_qs, thing);
    // Noted before the browser touches anything, to be compared afterwards: a browser that wrote
    // its own list here would have turned the pipe or link into a regular file.
    const QString kind = OddFiles::kindOf(u"masters.txt"_qs);
    // Set when the window already exists, so the rows with a variable pass only if it is read at
    // the time the masters are asked for and not once in the constructor.
    const EnvironmentScope scope("BRANNIX_MASTERS", variable);
    {
        // Opening a pipe that nobody writes to would wait for ever, so the reads run against a
        // deadline. The inner block ends it before the slower comparisons.
        const Deadline deadline(Deadline::kGenerous, "reading masters.txt");
        QTEST(f.browser->readMastersWarningOnce(), "expected");
        // The second reading has to give the same list, while the check of the dialogs at the end
        // still expects a single warning.
        QTEST(f.browser->readMastersWarningOnce(), "expected");
    }
    // Content is read back only from a regular file; reading a pipe here would hang the test
    // itself.
    if (thing.isEmpty())
        QTEST(WorkFolder::read(u"masters.txt"_qs), "fileAfter");
    else
        QCOMPARE(OddFiles::kindOf(u"masters.txt"_qs), kind);
    QCOMPARE(f.dialogTexts(DialogType::Warning),
             warning.isEmpty() ? QStringList() : QStringList{warning});
}

// As on a full disk: no file may grow, whoever runs the test.
void BrowserWindowTest::mastersFileThatCannotBeCreated()
{
    // A null array means no masters.txt, so the browser will try to create one and run into the
    // limit set below.
    BrowserFixture f(QByteArray{});
    const QStringList before = f.contents();
    {
        // Holds for both refreshes, the one of the first showing and the one asked for directly,
        // and is lifted at the end of the block.
        const FileSizeLimit full{0};
        f.showActive();
        f.browser->refresh();
    }
    QCOMPARE(f.source.refreshes.size(), std::size_t(2));
    // A list that cannot be stored is still used: both refreshes ask the public masters, and the
    // failure is told once, not once a refresh.
    for (const FakeSource::Refresh& refresh : f.source.refreshes)
        QCOMPARE(refresh.masters, publicMasters());
    QCOMPARE(
        f.dialogTexts(DialogType::Warning),
        QStringList({u"Cannot create masters.txt; the public masters are used for this run."_qs}));
    QCOMPARE(f.contents(), before);  // no masters.txt, no temporary file left
}

// The link checks that the kind is judged by what the link leads to, not by the link itself.
void BrowserWindowTest::opensBesideAMastersPipe_data()
{
    QTest::addColumn<QString>("thing");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to fifo") << "link to fifo";
}

// Where masters() tests the reading alone, this runs the whole way from showing the window to its
// first refresh. An ordinary open of a pipe without a writer blocks, which would freeze the window
// before it was ever seen.
void BrowserWindowTest::opensBesideAMastersPipe()
{
    QFETCH(QString, thing);
    BrowserFixture f(QByteArray{});
    OddFiles::putInstead(u"masters.txt"_qs, thing);
    {
        const Deadline deadline(Deadline::kGenerous, "opening the browser beside a masters pipe");
        f.showActive();
    }
    QVERIFY(f.browser->isVisible());
    QCOMPARE(f.source.refreshes.size(), std::size_t(1));
    QCOMPARE(f.source.refreshes[0].masters, publicMasters());
    QCOMPARE(
        f.dialogTexts(),
        QStringList{
            u"masters.txt is not a regular file; the public masters are used for this run."_qs});
}

namespace {

// Loopback addresses by number, distinct up to 62,500: names only, the
// fake source asks nobody.
QString loopbackMaster(int n)
{
    return u"127.0.%1.%2:%3"_qs.arg(n / 250 % 250).arg(n % 250 + 1).arg(27000 + n / 62500);
}

}  // namespace

// Read whole; asked each once, in their order, up to the cap.
void BrowserWindowTest::hundredThousandMasters()
{
    // One line in ten is a copy, which leaves 90,000 distinct masters among the 100,000 lines.
    constexpr int kLines = 100000;
    QByteArray file;
    QStringList distinct;
    for (int i = 0; i < kLines; ++i) {
        const bool again = i % 10 == 9;  // the line nine before it, once more
        file += (again ? loopbackMaster(i - 9) : loopbackMaster(i)).toLatin1() + "\r\n";
        if (!again)
            distinct << loopbackMaster(i);
    }
    BrowserFixture f(file);
    const QStringList listed = f.browser->readMastersWarningOnce();
    // Reading keeps the copies: it returns as many entries as the file has lines. They are dropped
    // only when a refresh makes its list.
    QCOMPARE(listed.size(), kLines);
    QCOMPARE(listed.first(), loopbackMaster(0));
    // The last line, 99,999, is itself a copy of the line nine before it, 99,990, which is kLines
    // - 10.
    QCOMPARE(listed.last(), loopbackMaster(kLines - 10));
    f.browser->refresh();
    // Copies go before the cap is applied. Cutting at 1,000 lines first would leave only 900
    // distinct masters, whereas the thousand asked here reach down to the file's 1,111th line.
    QCOMPARE(f.source.refreshes.back().masters, distinct.first(kMaxMasters));
    const QString capped = u"More than 1,000 masters: only the first 1,000 are asked."_qs;
    QCOMPARE(f.dialogTexts(), QStringList{capped});

    // Exactly as many as the cap, with copies: all asked, nothing told.
    QByteArray atTheCap;
    // The whole block of addresses stands in the file twice: 2,000 lines, 1,000 distinct. A cap
    // that counted lines would warn here.
    for (int i = 0; i < 2 * kMaxMasters; ++i)
        atTheCap += loopbackMaster(i % kMaxMasters).toLatin1() + "\n";
    f.write(u"masters.txt"_qs, atTheCap);
    f.browser->refresh();
    QStringList first;
    for (int i = 0; i < kMaxMasters; ++i)
        first << loopbackMaster(i);
    QCOMPARE(f.source.refreshes.back().masters, first);
    // Still the one warning of the first file; the second refresh added none.
    QCOMPARE(f.dialogTexts(), QStringList{capped});
}

void BrowserWindowTest::settingsFileThatIsNoFile_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("why");
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing << u"is not a regular file"_qs;
    // 17 * 1,048,576 is 17,825,792, one MiB over the limit, so the bound itself is tested and not
    // just an absurd size.
    QTest::newRow("sparse 17 MiB")
        << "sparse 17 MiB" << u"is larger than 16 MiB (17,825,792 bytes)"_qs;
}

// Never handed to QSettings, which would wait on a pipe and read any size:
// told once, the settings kept nowhere.
void BrowserWindowTest::settingsFileThatIsNoFile()
{
    QFETCH(QString, thing);
    QFETCH(QString, why);
    // Supplies the main window, the editor and the record of dialogs. The windows under test are
    // built in the loop below, after the odd thing has been put in the place of the settings file.
    BrowserFixture f;
    const QString settings = ServerBrowser::settingsFile();
    // The settings folder need not exist yet, and putting something into it needs it.
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    OddFiles::putInstead(settings, thing);
    const QString kind = OddFiles::kindOf(settings);
    // Stands until the test ends, so it covers opening, saving the player and closing, each of
    // which might touch the settings file.
    const Deadline deadline(Deadline::kGenerous, "the browser beside a settings pipe");
    for (int opening = 0; opening < 2; ++opening) {
        FakeSource other;
        ServerBrowser next(other, *f.form, *f.editor);
        // The default size both times. In the second pass this shows that the 640 by 430 of the
        // first window was kept nowhere.
        QCOMPARE(next.size(), QSize(760, 560));
        PlayerProfile profile;
        profile.command = u"ezquake -window"_qs;
        // Asks for a write while the window is open; the resize and hide below ask for another as
        // it closes. Neither may reach the thing in the file's place or bring up a second dialog.
        savePlayer(next, profile);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        next.resize(640, 430);
        next.hide();
    }
    QCOMPARE(f.dialogTexts(), QStringList{settings + u' ' + why});
    QCOMPARE(OddFiles::kindOf(settings), kind);
}

void BrowserWindowTest::mastersEditorSavesTheFile_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QStringList>("askedAfter");
    const QStringList edited = {u"127.0.0.1:27000"_qs, u"127.0.0.2:27000"_qs};
    QTest::newRow("the file alone") << QByteArray() << edited;
    // The dialog still edits the file, says that the variable replaces it
    // and never writes the variable's masters into it.
    QTest::newRow("BRANNIX_MASTERS set")
        << QByteArray("127.0.0.7:27007, 127.0.0.8")
        << QStringList{u"127.0.0.7:27007"_qs, u"127.0.0.8:27000"_qs};
}

// Walks the whole way from the Masters button to the list asked next: what the dialog shows, what
// it notes about the variable, what Save writes and which masters count afterwards.
void BrowserWindowTest::mastersEditorSavesTheFile()
{
    QFETCH(QByteArray, variable);
    BrowserFixture f("127.0.0.5:27100\n");
    const EnvironmentScope scope("BRANNIX_MASTERS", variable);
    QString shown;
    QString note;
    // The click below does not return before the dialog closes, so the dialog's part has to be
    // queued first; it then runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        // If another window were the active one, the function would leave with shown still empty,
        // and the comparison after the click would report it.
        auto* editor = qobject_cast<MastersEditor*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        shown = editor->text->toPlainText();
        if (auto* label = editor->findChild<QLabel*>(u"variableNote"_qs))
            note = label->text();
        editor->text->setPlainText(u"  127.0.0.1:27000 \n# local\n\n127.0.0.2\n"_qs);
        editor->accept();
    });
    f.parts().mastersButton->click();
    QCOMPARE(shown, u"127.0.0.5:27100"_qs);
    if (variable.isNull())
        QCOMPARE(note, QString());
    else
        QCOMPARE(note, u"BRANNIX_MASTERS is set (127.0.0.7:27007, 127.0.0.8): it replaces "
                       "masters.txt for this run. Below is masters.txt itself; Save writes only "
                       "it."_qs);
    QCOMPARE(WorkFolder::read(u"masters.txt"_qs),
             QByteArray("127.0.0.1:27000\r\n127.0.0.2:27000\r\n"));
    // With the variable set, the saved file changes nothing for this run: the variable's two
    // masters are still the ones asked.
    QTEST(f.browser->readMastersWarningOnce(), "askedAfter");
    QVERIFY(f.dialogs.empty());
}

void BrowserWindowTest::statusLine()
{
    // The expected texts have commas in their numbers, which needs a locale that groups digits.
    // The default locale belongs to the whole process, so the last line sets it back for the tests
    // that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BrowserFixture f;
    f.browser->refresh();
    const auto address = [](int i) {
        return u"127.0.%1.%2:27500"_qs.arg(i / 250).arg(i % 250 + 1);
    };
    // Listed in four batches, as a master's datagrams come.
    for (int first = 0; first < 1000; first += 250) {
        QStringList addresses;
        for (int i = first; i < first + 250; ++i)
            addresses << address(i);
        f.source.list(addresses);
    }
    // 812 answers with 2,431 players, five of two and the rest of three, in
    // batches of up to 100.
    std::vector<ServerRow> rows;
    // The players add up to 5 * 2 + 807 * 3 = 2,431. The rows go out in eight batches of 100 and a
    // last one of 12, which the test for 811 sends off; without it the count would stop at 800.
    // The exchange hands over the batch and leaves an empty vector for the next.
    for (int i = 0; i < 812; ++i) {
        rows.push_back(answeredRow(address(i), "x", "dm2", i < 5 ? 2 : 3, 16, 9));
        if (rows.size() == 100 || i == 811)
            f.source.answer(std::exchange(rows, {}));
    }
    // The last field holds the error. It is empty here, so this master counts as one that answered
    // and the line does not mention it; the next one has a text and is named with it.
    emit f.source.masterOutcome({u"127.0.0.1:27000"_qs, 1000, QString()});
    QTRY_COMPARE(f.parts().statusLine->text(), u"812 of 1,000 servers answered · 2,431 players"_qs);
    emit f.source.masterOutcome({u"127.0.0.9:27000"_qs, 0, u"timed out"_qs});
    QTRY_COMPARE(f.parts().statusLine->text(),
                 u"812 of 1,000 servers answered · 2,431 players · master failed: "
                 "127.0.0.9:27000 (timed out)"_qs);
    QLocale::setDefault(QLocale::c());
}

// A few named in the line, more in its tooltip, the rest counted.
void BrowserWindowTest::manyFailedMasters()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BrowserFixture f;
    f.browser->refresh();
    const QString none = u"0 of 0 servers answered · 0 players"_qs;
    // The text without any failure. It is also the start of the later texts, since failures are
    // added behind the counts and leave these as they are.
    QTRY_COMPARE(f.parts().statusLine->text(), none);
    QCOMPARE(f.parts().statusLine->toolTip(), QString());
    QStringList failed;
    // Each failure is emitted on its own and noted in the form expected in the line and the
    // tooltip, so failed keeps the order in which they came.
    for (int i = 1; i <= 1200; ++i) {
        failed << u"127.0.%1.%2:27000 (timed out)"_qs.arg(i / 250).arg(i % 250);
        emit f.source.masterOutcome(
            {u"127.0.%1.%2:27000"_qs.arg(i / 250).arg(i % 250), 0, u"timed out"_qs});
        // With two failures nothing has to be left out: the tooltip names both, one a line,
        // without a line that counts the rest.
        if (i == 2)
            QTRY_COMPARE(f.parts().statusLine->toolTip(), failed.join(u'\n'));
    }
    // Three are named and 1,200 - 3 = 1,197 counted.
    QTRY_COMPARE(f.parts().statusLine->text(), none + u" · master failed: "_qs
                                                   + failed.first(3).join(u", "_qs)
                                                   + u", and 1,197 more"_qs);
    // Fifty are named and 1,200 - 50 = 1,150 counted. It is compared without waiting, because the
    // tooltip has to be in step with the text just seen.
    QCOMPARE(f.parts().statusLine->toolTip(),
             (failed.first(50) << u"and 1,150 more"_qs).join(u'\n'));
    f.browser->refresh();  // a new refresh starts with none failed
    QTRY_COMPARE(f.parts().statusLine->text(), none);
    QCOMPARE(f.parts().statusLine->toolTip(), QString());
    QLocale::setDefault(QLocale::c());
}

// A refresh cut at the cap says so, with the entries left out.
void BrowserWindowTest::theCapIsShown()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    BrowserFixture f;
    f.browser->refresh();
    // The servers kept and the entries left out, as the source reports them. Both are shown as
    // given; the model has no rows here, so they cannot have been counted from it.
    emit f.source.serversCapped(65536, 1184464);
    QTRY_COMPARE(f.parts().statusLine->text(),
                 u"0 of 0 servers answered · 0 players · 65,536 servers kept, 1,184,464 entries "
                 u"left out"_qs);
    // The note belongs to the refresh that was cut, so the next one starts without it.
    f.browser->refresh();
    QTRY_COMPARE(f.parts().statusLine->text(), u"0 of 0 servers answered · 0 players"_qs);
    QLocale::setDefault(QLocale::c());
}

// Follows one set of counts through the events that change it: answers, a server falling silent, a
// server of the user's own coming and going, and a new refresh. The counts have to follow from the
// rows as they stand; adding up answers as they arrive would drift at the first server that
// answers twice.
void BrowserWindowTest::statusCountsFollowTheRows()
{
    BrowserFixture f;
    // Written when the window already exists; the address list is read as its box is checked.
    f.write(u"adrlist.txt"_qs, "127.0.0.9:27501\r\n");
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    const QString other = u"127.0.0.1:27003"_qs;
    const QString own = u"127.0.0.9:27501"_qs;
    b.refresh();
    f.source.list({kAddress, other, u"127.0.0.1:27004"_qs});
    // 3 + 2 players make 5. The third server is listed but silent, so it counts among the 3 and
    // not among the 2.
    f.source.answer({answeredRow(kAddress, "two", "dm2", 3, 8, 20),
                     answeredRow(other, "three", "dm3", 2, 8, 20)});
    QTRY_COMPARE(parts.statusLine->text(), u"2 of 3 servers answered · 5 players"_qs);
    // The same server again, now without an answer. Its row is replaced, so its 2 players and its
    // place among the answered are taken off again.
    f.source.answer({failedRow(other, ServerRow::State::NoAnswer)});
    QTRY_COMPARE(parts.statusLine->text(), u"1 of 3 servers answered · 3 players"_qs);
    parts.addressList->setChecked(true);  // the user's own server, not yet asked
    QTRY_COMPARE(parts.statusLine->text(), u"1 of 4 servers answered · 3 players"_qs);
    f.source.answer({answeredRow(own, "mine", "dm2", 4, 8, 20)});
    QTRY_COMPARE(parts.statusLine->text(), u"2 of 4 servers answered · 7 players"_qs);
    b.refresh();  // the rows stay, old, until this refresh answers them
    QTRY_COMPARE(parts.statusLine->text(), u"0 of 4 servers answered · 0 players"_qs);
    parts.addressList->setChecked(false);  // the user's own goes: no master listed it
    QTRY_COMPARE(parts.statusLine->text(), u"0 of 3 servers answered · 0 players"_qs);
}

// Four servers stand behind these numbers: "two" (dm2, 3 of 8, ping 20), "three" (dm3, 2 of 2,
// ping 40, with a password), "none" (e1m1, 0 of 8, ping 10) and one that never answered. The
// silent one passes the "hide full" filter but not "hide empty", "max ping" or "no password", for
// which an answer is needed.
void BrowserWindowTest::statusCountsTheRowsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hideEmpty");
    QTest::addColumn<bool>("hideFull");
    QTest::addColumn<int>("maxPingMs");
    QTest::addColumn<bool>("noPassword");
    QTest::addColumn<QString>("status");
    // Answered servers are counted over the 4 known, with 3 + 2 + 0 players. This wording holds
    // whenever no row is hidden, even if a filter is set, as in the next row, whose text is found
    // in all four addresses.
    const QString all = u"3 of 4 servers answered · 5 players"_qs;
    QTest::newRow("no filter") << QString() << false << false << 0 << false << all;
    QTest::newRow("a filter that hides none")
        << u"127.0.0.1"_qs << false << false << 0 << false << all;
    QTest::newRow("text") << u"dm3"_qs << false << false << 0 << false
                          << u"Showing 1 of 4 servers · 2 players"_qs;
    QTest::newRow("hide empty") << QString() << true << false << 0 << false
                                << u"Showing 2 of 4 servers · 5 players"_qs;
    // Only the server with 2 of 2 goes. The silent one stays, so 3 rows are shown, and its missing
    // players add nothing to the 3 of the first server.
    QTest::newRow("hide full") << QString() << false << true << 0 << false
                               << u"Showing 3 of 4 servers · 3 players"_qs;
    // Pings 20 and 10 stay under 30, and 40 does not. The silent server has no ping to compare and
    // is hidden too.
    QTest::newRow("max ping") << QString() << false << false << 30 << false
                              << u"Showing 2 of 4 servers · 3 players"_qs;
    QTest::newRow("text and hide empty")
        << u"dm2"_qs << true << false << 0 << false << u"Showing 1 of 4 servers · 3 players"_qs;
    // The full server needs a player's password.
    QTest::newRow("no password") << QString() << false << false << 0 << true
                                 << u"Showing 2 of 4 servers · 3 players"_qs;
}

// When the filters hide rows the status line counts those shown and their
// players; a screen reader hears the same text.
void BrowserWindowTest::statusCountsTheRowsShown()
{
    QFETCH(QString, text);
    QFETCH(bool, hideEmpty);
    QFETCH(bool, hideFull);
    QFETCH(int, maxPingMs);
    QFETCH(bool, noPassword);
    QFETCH(QString, status);
    BrowserFixture f;
    const BrowserParts parts(*f.browser);
    f.browser->refresh();
    const QString full = u"127.0.0.1:27003"_qs;
    const QString empty = u"127.0.0.1:27004"_qs;
    const QString silent = u"127.0.0.1:27005"_qs;
    f.source.list({kAddress, full, empty, silent});
    ServerRow locked = answeredRow(full, "three", "dm3", 2, 2, 40);
    locked.settings = {{"needpass", "1"}};
    f.source.answer({answeredRow(kAddress, "two", "dm2", 3, 8, 20), locked,
                     answeredRow(empty, "none", "e1m1", 0, 8, 10),
                     failedRow(silent, ServerRow::State::NoAnswer)});
    // The filters are set when the rows are already there, one after another, so the line has to
    // follow each change and settle on the combination.
    parts.filterEdit->setText(text);
    parts.noPassword->setChecked(noPassword);
    parts.hideEmpty->setChecked(hideEmpty);
    parts.hideFull->setChecked(hideFull);
    parts.maxPing->setValue(maxPingMs);
    QTRY_COMPARE(parts.statusLine->text(), status);
    // Failed masters are told after the counts, as ever.
    emit f.source.masterOutcome({u"127.0.0.9:27000"_qs, 0, u"timed out"_qs});
    const QString failed = status + u" · master failed: 127.0.0.9:27000 (timed out)"_qs;
    QTRY_COMPARE(parts.statusLine->text(), failed);
    // The status bar's own message and the text the label gives have to be the same string, failed
    // masters included.
    QCOMPARE(parts.statusLine->currentMessage(), failed);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(parts.statusLine);
    // What a screen reader hears may lag behind the text by the announcement interval, so this
    // check waits longer than one interval.
    QTRY_COMPARE_WITH_TIMEOUT(bar->text(QAccessible::Name), failed, 3000);
}

// The text on screen changes at once, while the name given to screen readers is held back, so that
// a refresh with its many updates does not flood the listener. Of the texts that fall into one
// interval only the last is announced.
void BrowserWindowTest::statusIsAnnouncedAtMostOnceASecond()
{
    BrowserFixture f;
    StatusLine& line = *f.parts().statusLine;
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(&line);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), line.text());
    // The time since the last announcement is what is under test: a quiet
    // interval has to pass for real before the next text goes out at once.
    QTest::qWait(StatusLine::kAnnounceIntervalMs + 100);

    // Started only after the first text is out, so it may read a little less than the time since
    // that announcement; the 50 ms taken off in the last check allow for this and for an inexact
    // timer.
    QElapsedTimer clock;
    line.setText(u"first"_qs);
    clock.start();
    QCOMPARE(bar->text(QAccessible::Name), u"first"_qs);  // after a quiet second: at once
    // Both texts fall into the interval that "first" began. "second" is overtaken before it is
    // due, and the name goes from "first" straight to "third".
    line.setText(u"second"_qs);
    line.setText(u"third"_qs);
    QCOMPARE(line.currentMessage(), u"third"_qs);  // shown at once
    QCOMPARE(bar->text(QAccessible::Name), u"first"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(bar->text(QAccessible::Name), u"third"_qs, 3000);
    QVERIFY(clock.elapsed() >= StatusLine::kAnnounceIntervalMs - 50);
}

void BrowserWindowTest::rowOpensInTheMainWindow_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

// From the row picked in the browser to the answer drawn in the main window: address and port land
// in its fields, one status request reaches the peer, and the reply fills the labels.
void BrowserWindowTest::rowOpensInTheMainWindow()
{
    QFETCH(bool, byKey);
    BrowserFixture f;
    // A real socket on the loopback, because here the main window does its own asking; the
    // browser's fake source has no part in that.
    UdpPeer peer;
    const QString address = u"127.0.0.1:%1"_qs.arg(peer.port());
    f.showActive();
    f.source.answer({answeredRow(address, "Peer one", "e1m1", 1, 16, 1)});
    f.select(address);
    if (byKey)
        QTest::keyClick(f.parts().serverView, Qt::Key_Return);
    else
        doubleClick(f.parts().serverView->viewport(), f.centreOf(address));

    TForm1& w = *f.form;
    QVERIFY(w.isVisible());
    QCOMPARE(w.addr->Text(), u"127.0.0.1"_qs);
    QCOMPARE(w.cp->Text(), QString::number(peer.port()));
    QCOMPARE(peer.receive(), std::optional<QByteArray>(kRequest));
    peer.reply(kSampleReply);
    QTRY_VERIFY(!w.tot->isHidden());
    // The row in the browser was called "Peer one". "My Srv" comes from the sample reply, which
    // shows that the main window asked the server itself and did not copy the row.
    QCOMPARE(w.Label2->Caption(), u"My Srv"_qs);
    QCOMPARE(w.mapn->Caption(), u"e1m1"_qs);
    QCOMPARE(w.Caption(), address);
    QVERIFY(f.dialogs.empty());
}

// The main window runs one query at a time. A row picked meanwhile has to wait without touching
// the fields or the query under way, and go out by itself once that has ended.
void BrowserWindowTest::rowWaitsForTheRunningQuery()
{
    BrowserFixture f;
    TForm1& w = *f.form;
    UdpPeer busy;
    UdpPeer next;
    startQuery(w, u"127.0.0.1"_qs, QString::number(busy.port()));
    QVERIFY(busy.receive().has_value());
    // A disabled Info button is the sign that the first query is still running; without it the
    // rest would not test any waiting.
    QVERIFY(!w.BitBtn1->isEnabled());

    const QString address = u"127.0.0.1:%1"_qs.arg(next.port());
    f.source.answer({answeredRow(address, "next", "e1m1", 1, 16, 1)});
    f.select(address);
    f.browser->showSelectedInfo();
    // Silence can only be shown by waiting: nothing reaches the second peer within 200 ms, and the
    // port field still shows the first.
    QCOMPARE(next.receive(200), std::nullopt);
    QCOMPARE(w.cp->Text(), QString::number(busy.port()));

    // The reply ends the running query, and only this sets the waiting row going.
    busy.reply(kSampleReply);
    QTRY_COMPARE(w.cp->Text(), QString::number(next.port()));
    QCOMPARE(next.receive(), std::optional<QByteArray>(kRequest));
    QCOMPARE(busy.receive(200), std::nullopt);  // asked once only
}

// The browser does not write the address list itself. It hands the address to the list editor, so
// the editor's fields, its status bar, the file and the main window's list have to change
// together.
void BrowserWindowTest::addGoesThroughTheEditor()
{
    BrowserFixture f;
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20)});
    f.select(kAddress);
    f.parts().addToListAction->trigger();
    QCOMPARE(f.editor->ComboBox1->Text(), kAddress);
    QCOMPARE(f.editor->StatusBar1->SimpleText(), u"\"127.0.0.1:27002\" Added..."_qs);
    // Just the end is compared, since the file may hold other addresses before it.
    QVERIFY(WorkFolder::read(u"adrlist.txt"_qs).endsWith("127.0.0.1:27002\r\n"));
    QVERIFY(f.form->addr->Items().contains(kAddress));
    QVERIFY(f.dialogs.empty());

    // The editor's failed save is reported by the editor's own rules.
    f.blockWithDirectory(u"adrlist.txt"_qs);
    // A directory now stands under the file's name, so the save fails whatever rights the user
    // has. Exactly one dialog follows: the browser must not add a report of its own.
    f.parts().addToListAction->trigger();
    QCOMPARE(f.dialogs.size(), std::size_t(1));
}

// The command is split into arguments and started directly. Quotes hold an argument together and
// are taken off, nothing else is interpreted, and "+connect" with the address is put at the end.
void BrowserWindowTest::joinStartsTheClientWithoutAShell()
{
    RecordingClient client;
    BrowserFixture f;
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20)});
    QVERIFY(!f.parts().joinButton->isEnabled());  // nothing selected
    PlayerProfile profile;
    // A shell would run the last argument and create a file named "owned". Started without one,
    // the client receives the seventeen characters just as they stand.
    profile.command = u"\"%1\" -name \"Big Guy\" \"$(touch owned)\""_qs.arg(client.program);
    savePlayer(*f.browser, profile);
    f.select(kAddress);
    QVERIFY(f.parts().joinButton->isEnabled());
    f.parts().joinButton->click();
    QTRY_COMPARE(client.arguments(),
                 QByteArray("-name\nBig Guy\n$(touch owned)\n+connect\n127.0.0.1:27002\n"));
    // The name is relative, so it is looked for both in the test's own folder and beside the
    // client, the places where a command run by mistake may have left it.
    QVERIFY(!QFile::exists(u"owned"_qs));
    QVERIFY(!QFile::exists(client.dir.path() + u"/owned"_qs));

    // The command is the browser's own setting, there for the next run.
    QVERIFY(ServerBrowser::settingsFile().startsWith(f.config.path()));
    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    // Set up before the click, which does not return while the dialog is open. Rejecting the
    // dialog leaves the stored profile as it was.
    NextDialog<PlayerDialog> shown([&profile](PlayerDialog* dialog) {
        QCOMPARE(dialog->profile(), profile);
        dialog->reject();
    });
    BrowserParts(next).playerButton->click();
    QVERIFY(shown.answered());
}

void BrowserWindowTest::joinFindsEzquakeOnPath()
{
    // An ezquake in that folder would defeat the check below that no client is found.
    if (QFile::exists(u"/usr/games/ezquake"_qs))
        QSKIP("a real ezquake is installed in /usr/games");
    RecordingClient client(u"ezquake"_qs);
    // As the only folder on PATH it makes sure that no client is found there, whatever the machine
    // has installed.
    QTemporaryDir empty;
    BrowserFixture f;
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20)});
    {
        const EnvironmentScope path("PATH", empty.path().toLocal8Bit());
        // Selecting the row makes the window judge again whether joining is possible, so it has to
        // happen while the empty PATH is in force.
        f.select(kAddress);
        QVERIFY(!f.parts().joinButton->isEnabled());
        QVERIFY(!f.parts().joinAction->isEnabled());
        QVERIFY(f.parts().joinButton->toolTip().contains(u"No QuakeWorld client found"_qs));
    }
    // Stays set until the end, because the client is looked for when the profile is saved and
    // started when the action is triggered. The script runs even with this short PATH: it names
    // /bin/sh in full, and printf is built into the usual shells.
    const EnvironmentScope path("PATH", client.dir.path().toLocal8Bit());
    // An empty profile names no command, which is what makes the browser search PATH. Saving it
    // also brings the search about, since a changed environment alone tells the window nothing.
    savePlayer(*f.browser, {});
    QVERIFY(f.parts().joinButton->isEnabled());
    f.parts().joinAction->trigger();
    QTRY_COMPARE(client.arguments(), QByteArray("+connect\n127.0.0.1:27002\n"));
}

void BrowserWindowTest::sizeIsRemembered()
{
    BrowserFixture f;
    f.showActive();
    f.browser->resize(640, 430);
    // The window system may apply a new size late, and hiding before that would store the old one.
    QTRY_COMPARE(f.browser->size(), QSize(640, 430));
    // Hiding is what stores the size: the first window still exists when the next one reads the
    // settings.
    f.browser->hide();
    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    QCOMPARE(next.size(), QSize(640, 430));
    QVERIFY(QFile::exists(ServerBrowser::settingsFile()));
}

// The shortcuts belong to the window and not to one control: Ctrl+F works from the table, and
// Ctrl+R works from the filter field, where it asks only the selected server again.
void BrowserWindowTest::keysAndContextMenu()
{
    BrowserFixture f;
    f.showActive();
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20)});
    f.select(kAddress);
    f.parts().serverView->setFocus();
    QTest::keyClick(f.browser.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(f.parts().filterEdit->hasFocus());
    QTest::keyClick(f.parts().filterEdit, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.source.askedAlone, QStringList{kAddress});
    QStringList menu;
    // With this context menu policy Qt builds the menu from the view's own actions in the order
    // they were added, so their list is the menu.
    for (const QAction* action : f.parts().serverView->actions())
        menu << action->text();
    QCOMPARE(menu, QStringList({u"Refresh Server"_qs, u"Add to Address List"_qs, u"Join"_qs,
                                u"Observe"_qs, u"Forget Password"_qs}));
    QVERIFY(!f.parts().forgetPasswordAction->isEnabled());  // none kept for the server
    QCOMPARE(f.parts().serverView->contextMenuPolicy(), Qt::ActionsContextMenu);
    f.parts().refreshServerAction->trigger();
    QCOMPARE(f.source.askedAlone.size(), 2);
}

void BrowserWindowTest::escapeClearsTheFilter_data()
{
    QTest::addColumn<bool>("inTable");
    QTest::newRow("in the filter field") << false;
    QTest::newRow("in the server table") << true;
}

// Escape empties the filter from either place and brings the hidden row back. Had it closed or
// left the field only, the text would still be there.
void BrowserWindowTest::escapeClearsTheFilter()
{
    QFETCH(bool, inTable);
    BrowserFixture f;
    const BrowserParts parts(*f.browser);
    f.showActive();
    f.source.list({kAddress, u"127.0.0.1:27003"_qs});
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20),
                     answeredRow(u"127.0.0.1:27003"_qs, "three", "dm3", 1, 8, 20)});
    QTest::keyClicks(parts.filterEdit, u"dm3"_qs);
    QTRY_COMPARE(f.browser->filter()->rowCount(), 1);
    // The two branches are pointers to different classes, so one is cast to the common base for
    // the other to follow.
    QWidget* where = inTable ? static_cast<QWidget*>(parts.serverView) : parts.filterEdit;
    where->setFocus();
    QTest::keyClick(where, Qt::Key_Escape);
    QCOMPARE(parts.filterEdit->text(), QString());
    QTRY_COMPARE(f.browser->filter()->rowCount(), 2);
}

// An emptied "Max ping" means any ping, as its lowest value reads.
void BrowserWindowTest::emptiedMaxPingMeansAnyPing()
{
    BrowserFixture f;
    const BrowserParts parts(*f.browser);
    f.showActive();
    f.source.list({kAddress, u"127.0.0.1:27003"_qs});
    f.source.answer({answeredRow(kAddress, "near", "dm2", 1, 8, 20),
                     answeredRow(u"127.0.0.1:27003"_qs, "far", "dm3", 1, 8, 200)});
    parts.maxPing->setValue(100);
    // Of the pings 20 and 200 only the first is within 100.
    QTRY_COMPARE(f.browser->filter()->rowCount(), 1);
    parts.maxPing->setFocus();
    QTest::keyClick(parts.maxPing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(parts.maxPing, Qt::Key_Backspace);
    QTest::keyClick(parts.maxPing, Qt::Key_Return);
    QCOMPARE(parts.maxPing->value(), 0);
    QCOMPARE(parts.maxPing->text(), u"any"_qs);
    QTRY_COMPARE(f.browser->filter()->rowCount(), 2);
}

namespace {

// The window's faults of mnemonics: every push button needs Alt and a key
// of its own (the letter its caption marks with &; a button with no
// caption, a shortcut set), shared with no other button or labelled field.
QStringList mnemonicFaults(const QWidget& window)
{
    QStringList faults;
    // From the key, such as "Alt+S", to the control that claimed it last.
    QMap<QString, QString> owners;
    // After a clash the newcomer becomes the owner. Three controls A, B and C on one key therefore
    // give two faults, "A and B" and "B and C", and none is passed over. Controls without a key
    // claim nothing and cannot clash.
    const auto claim = [&](const QKeySequence& key, const QString& who) {
        if (key.isEmpty())
            return;
        const QString name = key.toString();
        if (owners.contains(name))
            faults << u"%1: %2 and %3 share it"_qs.arg(name, owners[name], who);
        owners[name] = who;
    };
    // A dialog of the window is a window of its own, with keys of its own.
    const auto inWindow = [&](const QWidget* widget) { return widget->window() == &window; };
    // A label's marked letter does something only when the label has a buddy to give the focus to,
    // so other labels claim no key.
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (inWindow(label) && label->buddy())
            claim(QKeySequence::mnemonic(label->text()), label->text());
    // Check boxes and other buttons take part as well: they need no mnemonic, but a key they do
    // have must not be that of a push button.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!inWindow(button))
            continue;
        // A button without a caption goes by its accessible name, so that a fault can still say
        // which one it is.
        const QString who = button->text().isEmpty() ? button->accessibleName() : button->text();
        const QKeySequence key = button->shortcut();
        const bool pushButton = qobject_cast<const QPushButton*>(button) != nullptr;
        // Qt derives the shortcut from the caption's marked letter, and a shortcut set later
        // replaces it unseen. The comparison finds that case; without a caption there is nothing
        // that could mark the key, so any shortcut passes here.
        const bool marked = button->text().isEmpty() || key == QKeySequence::mnemonic(who);
        // The test for an empty key comes first, because key[0] may only be read when there is
        // one. A shortcut with another modifier, such as Ctrl+S, counts as no mnemonic.
        if (pushButton && (key.isEmpty() || key[0].keyboardModifiers() != Qt::AltModifier))
            faults << who + u" has no mnemonic"_qs;
        else if (pushButton && !marked)
            faults << who + u" has a shortcut its caption does not mark"_qs;
        claim(key, who);
    }
    return faults;
}

}  // namespace

void BrowserWindowTest::everyButtonHasAMnemonicOfItsOwn()
{
    BrowserFixture f;
    const EnvironmentScope variable("BRANNIX_MASTERS", "127.0.0.1:27000");  // its note shows
    // Both dialogs live on the stack although the browser is their parent. Declared after f they
    // are destroyed first and leave the parent's list of children; the other way round the browser
    // would delete objects that are not on the heap.
    const MastersEditor masters({}, f.browser.get());
    const FriendsDialog friends(ServerBrowser::friendsFile(), WatchTimer::kDefaultMinutes,
                                TextReading::CodePage, f.browser.get());
    const TForm3 about;
    const QList<const QWidget*> windows = {f.form.get(),    f.editor.get(), &about,
                                           f.browser.get(), &masters,       &friends};
    // Compared with a fixed sum, 18, at the end. A window in which no button was found would also
    // show no faults, and a push button added later has to be looked at before the number is
    // changed.
    int buttons = 0;
    for (const QWidget* window : windows) {
        const QStringList faults = mnemonicFaults(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_qs)));
        const QList<QPushButton*> pushButtons = window->findChildren<QPushButton*>();
        // findChildren goes down into the browser's child dialogs too, which are windows in this
        // list themselves. Counting only the buttons whose window is this one keeps them from
        // being counted twice.
        buttons += int(std::count_if(pushButtons.begin(), pushButtons.end(),
                                     [&](const QWidget* b) { return b->window() == window; }));
    }
    // Info and the list's; Add, Delete; none; Refresh, Stop, Masters,
    // Player, Friends, Join, Observe, the chart's two spans and the slot
    // wait's Cancel; Save, Cancel; Save, Cancel
    QCOMPARE(buttons, 2 + 2 + 0 + 10 + 2 + 2);
}

// The players pane follows two things: which server is selected and what that server last
// answered. With no selection, or a server without players, it is empty.
void BrowserWindowTest::playersOfTheSelectedServer()
{
    BrowserFixture f;
    f.source.answer({answeredRow(kAddress, "two", "dm2", 2, 8, 20,
                                 {player("Ranger", 4, 13), player("Sarge", 1, 99)})});
    f.source.answer({answeredRow(u"127.0.0.1:27003"_qs, "three", "dm3", 0, 8, 20)});
    QAbstractItemModel* players = f.parts().playerView->model();
    QCOMPARE(players->rowCount(), 0);
    f.select(kAddress);
    QCOMPARE(players->rowCount(), 2);
    QCOMPARE(players->index(1, 0).data().toString(), u"Sarge"_qs);
    // A colour number of 99 is shown as the server sent it, neither clamped nor left blank.
    QCOMPARE(players->index(1, PlayerListModel::Bottom).data().toString(), u"99"_qs);
    QCOMPARE(players->index(0, PlayerListModel::Top).data(Qt::DecorationRole).value<QColor>(),
             QColor(0x470000));
    // A new answer of the selected server shows at once.
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20, {player("Solo")})});
    QCOMPARE(players->rowCount(), 1);
    f.select(u"127.0.0.1:27003"_qs);
    QCOMPARE(players->rowCount(), 0);
}

// The header's context menu lists every column, checked while shown; a
// column hidden comes back, and the last one shown stays.
void BrowserWindowTest::columnsHiddenAndShownFromTheHeader()
{
    BrowserFixture f;
    f.showActive();
    QHeaderView* header = f.parts().serverView->horizontalHeader();
    std::unique_ptr<QMenu> menu;
    // The previous menu is deleted first. It is a child of the header under the same name, so
    // findChild might otherwise return the old one with its outdated check marks. The new menu is
    // owned by the pointer and deleted with the next call.
    const auto menuNow = [header, &menu] {
        menu.reset();
        emit header->customContextMenuRequested(QPoint(4, 4));
        menu.reset(header->findChild<QMenu*>(u"columnMenu"_qs));
    };
    menuNow();
    QVERIFY(menu);
    QStringList titles;
    // The entries stand in the order of the logical columns, which is why the column constants can
    // be used as positions in the menu below.
    for (const QAction* item : menu->actions()) {
        QVERIFY(item->isCheckable() && item->isChecked() && item->isEnabled());
        titles << item->text();
    }
    QCOMPARE(titles.size(), int(ServerListModel::ColumnCount));
    QCOMPARE(titles.at(ServerListModel::Mod), u"Mod"_qs);
    menu->actions().at(ServerListModel::Mod)->trigger();
    QVERIFY(header->isSectionHidden(ServerListModel::Mod));
    menuNow();
    QVERIFY(!menu->actions().at(ServerListModel::Mod)->isChecked());
    menu->actions().at(ServerListModel::Mod)->trigger();
    QVERIFY(!header->isSectionHidden(ServerListModel::Mod));

    // Hidden on the header directly and not through the menu, so the next menu has to read the
    // header's present state. Only column 0, the name, is left.
    for (int column = 1; column < ServerListModel::ColumnCount; ++column)
        header->setSectionHidden(column, true);
    menuNow();
    QAction* last = menu->actions().at(ServerListModel::Name);
    QVERIFY(last->isChecked() && !last->isEnabled());
    last->setChecked(false);  // even asked directly, it stays
    QVERIFY(!header->isSectionHidden(ServerListModel::Name));
}

// The selected server's settings beside its players, as it sent them, read
// as the window reads server text (markup stays text); selected rows copy
// as "key\tvalue" lines, from the keyboard and the context menu.
void BrowserWindowTest::settingsOfTheSelectedServer()
{
    BrowserFixture f;
    f.showActive();
    f.browser->followTextReading(f.form->QuakeWorldCharacters1);
    ServerRow row = answeredRow(kAddress, kGameHostname, "dm2", 1, 8, 20);
    // The pane keeps this order, so rows 0, 1 and 2 below are hostname, motd and maxclients.
    row.settings = {
        {"hostname", kGameHostname}, {"motd", "<b>come</b> &amp; play"}, {"maxclients", "8"}};
    f.source.answer({row, answeredRow(u"127.0.0.1:27003"_qs, "three", "dm3", 0, 8, 20)});
    QTableView* view = f.parts().settingsView;
    QAbstractItemModel* settings = view->model();
    QCOMPARE(settings->rowCount(), 0);
    f.select(kAddress);
    QCOMPARE(settings->rowCount(), 3);
    QCOMPARE(settings->headerData(0, Qt::Horizontal).toString(), u"Key"_qs);
    QCOMPARE(settings->index(0, 1).data().toString(), kGameHostnameCodePage);
    QCOMPARE(settings->index(1, 1).data().toString(), u"<b>come</b> &amp; play"_qs);
    // Changing the reading redraws the value of the server already selected, without a new answer
    // or selection.
    f.form->QuakeWorldCharacters1->trigger();
    QCOMPARE(settings->index(0, 1).data().toString(), kGameHostnameRead);

    view->setFocus();
    // Row 2 is selected before row 0, yet the copied text begins with row 0: the lines follow the
    // table from top to bottom and not the order of selecting.
    view->selectionModel()->select(settings->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->select(settings->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Emptied so that the comparison cannot pass on text left there by something else.
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(),
             u"hostname\t"_qs + kGameHostnameRead + u"\nmaxclients\t8"_qs);

    // Collected rather than searched for, to show that the menu has exactly one such entry.
    QList<QAction*> copy;
    for (QAction* item : view->actions())
        if (item->text() == u"Copy"_qs)
            copy << item;
    QCOMPARE(copy.size(), 1);
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    view->selectionModel()->select(settings->index(1, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    copy[0]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), u"motd\t<b>come</b> &amp; play"_qs);

    f.select(u"127.0.0.1:27003"_qs);
    QCOMPARE(settings->rowCount(), 0);
}

namespace {

// Each item of the list, "text=value".
QStringList items(const QComboBox* list)
{
    // The value is read as Latin-1 whatever reading the window uses, so a test can tell the shown
    // text from the bytes behind it. "any" has an empty value and comes out as "any=".
    QStringList texts;
    for (int at = 0; at < list->count(); ++at)
        texts << list->itemText(at) + u'=' + QString::fromLatin1(list->itemData(at).toByteArray());
    return texts;
}

// Map, players and ping are alike in each row, so that only the settings can make a filter treat
// two of them differently.
ServerRow rowWithSettings(int port, const ServerSettings& settings)
{
    ServerRow row = answeredRow(u"127.0.0.1:%1"_qs.arg(port), "s", "dm2", 1, 16, 20);
    row.settings = settings;
    return row;
}

}  // namespace

// The mod and mode lists offer "any" and the values the servers show, in
// the reading chosen; a choice narrows the rows and stays through a
// refresh; "No password" hides the servers locked to players.
void BrowserWindowTest::modModeAndPasswordFilters()
{
    BrowserFixture f;
    f.browser->followTextReading(f.form->QuakeWorldCharacters1);
    const BrowserParts parts = f.parts();
    QCOMPARE(items(parts.modFilter), QStringList({u"any="_qs}));
    f.source.answer(
        {rowWithSettings(27001, {{"*gamedir", "ktx"}, {"mode", "2on2"}, {"needpass", "1"}}),
         rowWithSettings(27002, {{"*gamedir", "ctf"}}),
         rowWithSettings(27003, {{"*gamedir", "ktx"}, {"maxclients", "16"}}),
         rowWithSettings(27004, {{"*gamedir", "tf\xe5"}})});
    // Sorted, each value once although two servers run ktx. The last one holds the byte 0xe5 in
    // its value, whatever its text looks like.
    QCOMPARE(items(parts.modFilter),
             QStringList({u"any="_qs, u"ctf=ctf"_qs, u"ktx=ktx"_qs, u"tf\u00e5=tf\u00e5"_qs}));
    // Only 2on2 was sent as a mode. The servers behind ctf and ffa sent none, and theirs is worked
    // out from their other settings.
    QCOMPARE(items(parts.modeFilter),
             QStringList({u"any="_qs, u"2on2=2on2"_qs, u"ctf=ctf"_qs, u"ffa=ffa"_qs}));
    f.form->QuakeWorldCharacters1->trigger();
    // In the QuakeWorld reading 0xe5 loses its high bit and becomes 0x65, the letter e, so the
    // entry's text changes while its value keeps the byte.
    QCOMPARE(parts.modFilter->itemText(3), u"tfe"_qs);

    ServerFilter& shown = *f.browser->filter();
    // Looked up by the bytes, which stay the same when entries move or the reading changes.
    parts.modFilter->setCurrentIndex(parts.modFilter->findData(QByteArray("ktx")));
    // The servers on ports 27001 and 27003 run ktx. The first has needpass set, so "No password"
    // leaves only 27003.
    QCOMPARE(shown.rowCount(), 2);
    parts.noPassword->setChecked(true);
    QCOMPARE(shown.rowCount(), 1);
    QCOMPARE(shown.index(0, ServerListModel::Address).data().toString(), u"127.0.0.1:27003"_qs);
    parts.modFilter->setCurrentIndex(0);
    parts.noPassword->setChecked(false);
    parts.modeFilter->setCurrentIndex(parts.modeFilter->findData(QByteArray("2on2")));
    QCOMPARE(shown.rowCount(), 1);
    QCOMPARE(shown.index(0, ServerListModel::Address).data().toString(), u"127.0.0.1:27001"_qs);

    // A refresh keeps the rows, greyed, until they answer again: the lists
    // and the choice stay.
    f.browser->refresh();
    // The unanswered rows still carry their old settings, and the list is made from these, so it
    // does not shrink to "any" at the start of a refresh.
    QCOMPARE(items(parts.modeFilter),
             QStringList({u"any="_qs, u"2on2=2on2"_qs, u"ctf=ctf"_qs, u"ffa=ffa"_qs}));
    QCOMPARE(parts.modeFilter->currentText(), u"2on2"_qs);
    // The answer without a mode takes 2on2 out of the servers shown; the
    // choice stays all the same.
    f.source.answer({rowWithSettings(27001, {{"*gamedir", "ktx"}})});
    QCOMPARE(shown.rowCount(), 0);
    QVERIFY(items(parts.modeFilter).contains(u"2on2=2on2"_qs));
    QCOMPARE(parts.modeFilter->currentText(), u"2on2"_qs);
}

// The selection follows its server as answers move it; a server filtered
// out is no longer selected, and its players go with it.
void BrowserWindowTest::selectionStaysWithItsServer()
{
    BrowserFixture f;
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    const QString other = u"127.0.0.1:27003"_qs;
    f.source.answer({answeredRow(kAddress, "two", "dm2", 2, 8, 20, {player("Ranger")}),
                     answeredRow(other, "three", "dm3", 1, 8, 20)});
    f.select(kAddress);
    QCOMPARE(parts.serverView->currentIndex().row(), 0);
    f.source.answer({answeredRow(other, "three", "dm3", 5, 8, 20),
                     answeredRow(u"127.0.0.1:27004"_qs, "four", "dm4", 4, 8, 20)});
    QCOMPARE(b.selectedAddress(), kAddress);
    // The rows stand by number of players, most first. With 5 and 4 players the other two now come
    // before this server's 2, which moves it from row 0 to row 2.
    QCOMPARE(parts.serverView->currentIndex().row(), 2);
    QCOMPARE(parts.playerView->model()->index(0, 0).data().toString(), u"Ranger"_qs);
    parts.filterEdit->setText(u"three"_qs);
    QCOMPARE(b.filter()->rowCount(), 1);
    // The row is hidden and not deleted, but an action on a server the user cannot see would
    // surprise, so the window acts as if nothing were selected.
    QCOMPARE(b.selectedAddress(), QString());
    QCOMPARE(parts.playerView->model()->rowCount(), 0);
    QVERIFY(!parts.refreshServerAction->isEnabled());
    parts.filterEdit->clear();
    QCOMPARE(b.filter()->rowCount(), 3);
}

// One switch governs the text of both tables, and it works in both directions: the rows keep the
// bytes as received and turn them into text when asked, so no server has to be asked again.
void BrowserWindowTest::followsQuakeWorldCharacters()
{
    BrowserFixture f;
    f.browser->followTextReading(f.form->QuakeWorldCharacters1);
    f.source.answer({answeredRow(kAddress, kGameHostname, "dm\x94", 1, 8, 20,
                                 {player("\x10\xf4\xe8\xe5\x11")})});
    f.select(kAddress);
    const QModelIndex name = f.browser->filter()->index(0, ServerListModel::Name);
    QAbstractItemModel* players = f.parts().playerView->model();
    QCOMPARE(name.data().toString(), kGameHostnameCodePage);
    f.form->QuakeWorldCharacters1->trigger();
    QCOMPARE(name.data().toString(), kGameHostnameRead);
    // In this reading the bytes 0x10 and 0x11 are the brackets, and the three between them lose
    // their high bit: 0xf4 becomes 0x74, a t.
    QCOMPARE(players->index(0, 0).data().toString(), u"[the]"_qs);
    f.form->QuakeWorldCharacters1->trigger();
    QCOMPARE(name.data().toString(), kGameHostnameCodePage);
}

void BrowserWindowTest::addressListBox()
{
    BrowserFixture f;
    // The empty line is passed over, and "localhost" gets the servers' port 27500, unlike an entry
    // of masters.txt, which gets 27000.
    f.write(u"adrlist.txt"_qs, "127.0.0.9:27501\r\nlocalhost\r\n\r\n");
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    parts.addressList->setChecked(true);
    const QStringList own = {u"127.0.0.9:27501"_qs, u"localhost:27500"_qs};
    // Checking the box asks these servers directly, without a whole refresh. As long as it stays
    // checked, each refresh takes them along as extra.
    QCOMPARE(f.source.askedAlone, own);
    QCOMPARE(f.source.aloneRuns, 1);  // the whole list at once
    QCOMPARE(b.filter()->rowCount(), 2);
    QVERIFY(b.filter()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    b.refresh();
    QCOMPARE(f.source.refreshes.back().extra, own);
    f.source.answer({answeredRow(u"localhost:27500"_qs, "mine", "dm2", 4, 8, 20)});
    // With its 4 players the server leads the list, so it is found in row 0.
    QCOMPARE(b.filter()->index(0, ServerListModel::Name).data().toString(), u"mine"_qs);
    parts.addressList->setChecked(false);
    b.refresh();
    QVERIFY(f.source.refreshes.back().extra.isEmpty());
}

void BrowserWindowTest::screenReaderNamesAndTabOrder()
{
    BrowserFixture f;
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    f.showActive();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&b);
    QCOMPARE(window->text(QAccessible::Name), u"Server Browser"_qs);
    QCOMPARE(window->role(), QAccessible::Window);  // a frame to a reader, as the others
    // The order a keyboard user is to meet. The names and the Tab walk below are both checked
    // against it.
    const QList<QWidget*> order = {parts.filterEdit, parts.hideEmpty,     parts.hideFull,
                                   parts.maxPing,    parts.addressList,   parts.modFilter,
                                   parts.modeFilter, parts.noPassword,    parts.serverView,
                                   parts.playerView, parts.settingsView,  parts.refreshButton,
                                   parts.stopButton, parts.mastersButton, parts.playerButton,
                                   parts.joinButton, parts.observeButton};
    QStringList names;
    for (QWidget* widget : order)
        names << QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    QCOMPARE(names,
             QStringList({u"Filter"_qs, u"Hide empty"_qs, u"Hide full"_qs, u"Maximum ping"_qs,
                          u"Address list"_qs, u"any"_qs, u"any"_qs, u"No password"_qs,
                          u"Servers"_qs, u"Players"_qs, u"Settings"_qs, u"Refresh"_qs, u"Stop"_qs,
                          u"Masters..."_qs, u"Player..."_qs, u"Join"_qs, u"Observe"_qs}));
    // A list reads its choice as its name, as Qt tells it on Linux, and is
    // labelled by its caption.
    for (const auto& [list, caption] :
         {std::pair{parts.modFilter, u"Mod:"_qs}, std::pair{parts.modeFilter, u"Mode:"_qs}}) {
        // Each list must have exactly one label, and its text must be the caption; a second label
        // would make a screen reader read two.
        const auto labels =
            QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), caption);
    }
    QVERIFY(!QAccessible::queryAccessibleInterface(parts.progressBar)
                 ->text(QAccessible::Name)
                 .isEmpty());

    // Tab walks the controls in that order (a spin box's own field counts as the box).
    QList<QWidget*> reached;
    QWidget* at = parts.filterEdit;
    // The focus chain is a ring, so the steps are bounded in case a control is not on it. Stops
    // that are not in the list are passed over without a complaint; what is compared is the order
    // in which the listed ones are first met, and each counts only if Tab can reach it.
    for (int step = 0; step < 500 && reached.size() < order.size();
         ++step, at = at->nextInFocusChain())
        for (QWidget* widget : order)
            if ((at == widget || at->focusProxy() == widget || at->parentWidget() == widget)
                && !reached.contains(widget) && (at->focusPolicy() & Qt::TabFocus))
                reached << widget;
    QCOMPARE(reached, order);

    // The table's cells are read with their column headers.
    f.source.answer({answeredRow(kAddress, "two", "dm2", 1, 8, 20)});
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(parts.serverView)->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnDescription(ServerListModel::Players), u"Players"_qs);
    // The answered row has 1 player of 8, which the cell reads out in the same form as it shows.
    QCOMPARE(table->cellAt(0, ServerListModel::Players)->text(QAccessible::Name), u"1/8"_qs);
}

// The filters, the sort, the columns and the panes as the user left them,
// in a new window over the same settings file.
void BrowserWindowTest::choicesAreRemembered()
{
    // The choices are made in one window, which stores them as it is hidden. The second window is
    // then built beside it and must come up with the same state.
    BrowserFixture f;
    f.write(u"adrlist.txt"_qs, "127.0.0.9:27501\r\n");
    f.showActive();
    {
        const BrowserParts parts = f.parts();
        parts.filterEdit->setText(u"dm"_qs);
        parts.hideEmpty->setChecked(true);
        parts.hideFull->setChecked(true);
        parts.maxPing->setValue(150);
        parts.addressList->setChecked(true);
        parts.serverView->sortByColumn(ServerListModel::Ping, Qt::AscendingOrder);
        QHeaderView* header = parts.serverView->horizontalHeader();
        header->resizeSection(ServerListModel::Address, 211);
        // The header takes positions on screen here, so the column's present one is looked up
        // first. Afterwards the map stands leftmost, which is checked by asking which column is at
        // position 0.
        header->moveSection(header->visualIndex(ServerListModel::Map), 0);
        header->hideSection(ServerListModel::Players);
        auto* splitter = f.browser->findChild<QSplitter*>();
        splitter->setSizes({300, 100});
    }
    // Read back because a splitter fits the sizes it is given into the room it has; 300 and 100
    // need not be what it ended up with.
    const QList<int> panes = f.browser->findChild<QSplitter*>()->sizes();
    f.browser->hide();

    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    const BrowserParts parts(next);
    QCOMPARE(parts.filterEdit->text(), u"dm"_qs);
    QVERIFY(parts.hideEmpty->isChecked());
    QVERIFY(parts.hideFull->isChecked());
    QCOMPARE(parts.maxPing->value(), 150);
    QVERIFY(parts.addressList->isChecked());
    // Restoring the check mark has the same effect as a click: the user's own servers are asked
    // straight away.
    QCOMPARE(other.askedAlone, QStringList({u"127.0.0.9:27501"_qs}));  // as if checked again
    QCOMPARE(next.filter()->sortColumn(), int(ServerListModel::Ping));
    QCOMPARE(next.filter()->sortOrder(), Qt::AscendingOrder);
    const QHeaderView* header = parts.serverView->horizontalHeader();
    QCOMPARE(header->sectionSize(ServerListModel::Address), 211);
    QCOMPARE(header->logicalIndex(0), int(ServerListModel::Map));
    QVERIFY(header->isSectionHidden(ServerListModel::Players));
    next.show();  // the panes are laid out in the window's size, also kept
    QTRY_COMPARE(next.findChild<QSplitter*>()->sizes(), panes);
}

// The mod and mode chosen are kept although the lists are made of the
// servers seen: the window opens with them chosen before any row is
// there, and the last list's rows come in filtered.
void BrowserWindowTest::traitChoicesAreRememberedBeforeTheirRows()
{
    BrowserFixture f;
    f.showActive();
    {
        const BrowserParts parts = f.parts();
        // Only the first row meets all three choices. Each of the others fails exactly one: a
        // password, the mode 4on4, the mod ctf.
        f.source.answer(
            {rowWithSettings(27001, {{"*gamedir", "ktx"}, {"mode", "2on2"}}),
             rowWithSettings(27002, {{"*gamedir", "ktx"}, {"mode", "2on2"}, {"needpass", "1"}}),
             rowWithSettings(27003, {{"*gamedir", "ktx"}, {"mode", "4on4"}}),
             rowWithSettings(27004, {{"*gamedir", "ctf"}, {"mode", "2on2"}})});
        parts.modFilter->setCurrentIndex(parts.modFilter->findData(QByteArray("ktx")));
        parts.modeFilter->setCurrentIndex(parts.modeFilter->findData(QByteArray("2on2")));
        parts.noPassword->setChecked(true);
        QCOMPARE(f.browser->filter()->rowCount(), 1);
    }
    f.browser->hide();
    // The next window reads this file, so it must not be built before the four rows are in it.
    // Rows hidden by a filter are stored too.
    QTRY_COMPARE(readLastList(ServerBrowser::lastListFile()).rows.size(), std::size_t(4));

    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    const BrowserParts parts(next);
    QCOMPARE(next.model()->rowCount(), 0);  // the last list is still being read
    QCOMPARE(parts.modFilter->currentData().toByteArray(), QByteArray("ktx"));
    QCOMPARE(parts.modeFilter->currentText(), u"2on2"_qs);
    QVERIFY(parts.noPassword->isChecked());
    QTRY_COMPARE(next.model()->rowCount(), 4);
    QCOMPARE(next.filter()->rowCount(), 1);
    QCOMPARE(next.filter()->index(0, ServerListModel::Address).data().toString(),
             u"127.0.0.1:27001"_qs);
    // The list offers ctf although its only server is filtered out: it is made from the model's
    // rows and not from those shown.
    QCOMPARE(items(parts.modFilter), QStringList({u"any="_qs, u"ctf=ctf"_qs, u"ktx=ktx"_qs}));
}

// Values no window wrote: the wrong type, out of range, views' states of
// garbage or of megabytes. The window opens with what it can use.
void BrowserWindowTest::strangeChoicesAreLeftAlone()
{
    BrowserFixture f;
    const QString settings = ServerBrowser::settingsFile();
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    {
        // In a block of its own, because QSettings writes the file at the latest when it is
        // destroyed, and the window built below has to find the values there.
        QSettings ini(settings, QSettings::IniFormat);
        ini.setValue(u"filter/maxPing"_qs, u"fast"_qs);
        ini.setValue(u"filter/hideEmpty"_qs, u"maybe"_qs);
        ini.setValue(u"filter/text"_qs, u"dm"_qs);
        ini.setValue(u"view/sortColumn"_qs, 99);
        ini.setValue(u"view/sortOrder"_qs, 0);
        // The length is given since the text starts with zero bytes and would otherwise be empty.
        ini.setValue(u"view/serverColumns"_qs, QByteArray("\x00\x00\x00\xff garbage", 13));
        // One MiB of the same byte, as for the mod below: a value may be of the right type and
        // still be far too long to be used.
        ini.setValue(u"view/panes"_qs, QByteArray(1 << 20, '\xff'));
        ini.setValue(u"filter/mod"_qs, QByteArray(1 << 20, 'k'));
        ini.setValue(u"filter/mode"_qs, QStringList({u"2on2"_qs, u"ffa"_qs}));
        ini.setValue(u"filter/noPassword"_qs, QSize(1, 2));
    }
    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    const BrowserParts parts(next);
    QCOMPARE(parts.maxPing->value(), 0);
    QVERIFY(!parts.hideEmpty->isChecked());
    QCOMPARE(parts.filterEdit->text(), u"dm"_qs);  // what is right is still taken
    QCOMPARE(items(parts.modFilter), QStringList({u"any="_qs}));
    QCOMPARE(items(parts.modeFilter), QStringList({u"any="_qs}));
    QVERIFY(!parts.noPassword->isChecked());
    // Column 99 does not exist, so the table sorts by players as in a fresh window, although the
    // order stored beside it was a valid one.
    QCOMPARE(next.filter()->sortColumn(), int(ServerListModel::Players));
    QCOMPARE(parts.serverView->horizontalHeader()->count(), int(ServerListModel::ColumnCount));
    next.show();
    // A damaged splitter state must not leave the first pane with no height or width.
    QVERIFY(next.findChild<QSplitter*>()->sizes().value(0) > 0);
}

void BrowserWindowTest::columnsKeptBeforeTheNewerOnes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("olderColumns");
    QTest::addColumn<bool>("taken");
    // Spectators, Mod, Mode and Lock came after the others.
    QTest::newRow("servers") << u"Servers"_qs << u"view/serverColumns"_qs
                             << int(ServerListModel::Spectators) << true;
    // Team came second: the older state's second column was Frags.
    QTest::newRow("players") << u"Players"_qs << u"view/playerColumns"_qs
                             << PlayerListModel::ColumnCount - 1 << false;
}

// A header kept by a window of fewer columns: where the newer columns came
// after the others, its choices are taken and the newer ones show after
// them as wide as a new window makes them; where a column came among
// them, the older state is of other columns and is left alone.
void BrowserWindowTest::columnsKeptBeforeTheNewerOnes()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, olderColumns);
    QFETCH(bool, taken);
    BrowserFixture f;
    // A bare header over an empty model of as many columns as the older window had; its saved
    // state is the same kind of data that window would have stored.
    QStandardItemModel older(0, olderColumns);
    QHeaderView kept(Qt::Horizontal);
    kept.setModel(&older);
    // Three changes that differ from a new window, on columns both windows have: a width, a place
    // and a hidden column. The checks below look for each of them.
    kept.resizeSection(1, 211);
    kept.moveSection(2, 0);
    kept.hideSection(3);
    QVERIFY(QDir().mkpath(QFileInfo(ServerBrowser::settingsFile()).path()));
    // The temporary QSettings is destroyed at the end of this statement, which writes the file
    // before the next window reads it.
    QSettings(ServerBrowser::settingsFile(), QSettings::IniFormat).setValue(key, kept.saveState());

    FakeSource other;
    ServerBrowser next(other, *f.form, *f.editor);
    // The fixture's own window was built before the state was stored, so its header shows the
    // widths of a new window.
    const QHeaderView& fresh = *f.browser->findChild<QTableView*>(table)->horizontalHeader();
    const QHeaderView& header = *next.findChild<QTableView*>(table)->horizontalHeader();
    QCOMPARE(header.count(), fresh.count());
    // Written as a comparison with taken, so the same three lines check both cases: the choices
    // all arrive, or none of them does.
    QCOMPARE(header.sectionSize(1) == 211, taken);
    QCOMPARE(header.logicalIndex(0) == 2, taken);
    QCOMPARE(header.isSectionHidden(3), taken);
    // The move from place 2 to place 0 shifts only the first three columns, so the newer ones must
    // stand at their own numbers whether or not the older state was taken.
    for (int column = olderColumns; column < header.count(); ++column) {
        QVERIFY2(!header.isSectionHidden(column), qPrintable(QString::number(column)));
        QCOMPARE(header.visualIndex(column), column);
        QCOMPARE(header.sectionSize(column), fresh.sectionSize(column));
    }
}

void BrowserWindowTest::aWholeRefreshDropsWhatNoMasterLists_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("to its end") << u"finished"_qs << true;
    QTest::newRow("stopped") << u"stop"_qs << false;
    QTest::newRow("a master failed") << u"master failed"_qs << false;
}

// A server the masters no longer list goes once a refresh has run to its
// end; a stopped refresh or a failed master proves nothing of it.
void BrowserWindowTest::aWholeRefreshDropsWhatNoMasterLists()
{
    QFETCH(QString, end);
    QFETCH(bool, dropped);
    BrowserFixture f;
    ServerBrowser& b = *f.browser;
    const QString gone = u"127.0.0.1:27009"_qs;
    // The first refresh lists two servers and gets answers from both; the second lists only one.
    // What becomes of the other depends on how the second one ends.
    b.refresh();
    f.source.list({kAddress, gone});
    f.source.answer(
        {answeredRow(kAddress, "one", "dm2", 1, 8, 20), answeredRow(gone, "two", "dm2", 2, 8, 20)});
    emit f.source.finished();
    b.refresh();
    f.source.list({kAddress});
    f.source.answer({answeredRow(kAddress, "one", "dm2", 1, 8, 20)});
    if (end == u"stop")
        f.parts().stopButton->click();
    else {
        // This refresh also runs to its end. The failed master alone is enough to keep the row,
        // since that master might have listed it.
        if (end == u"master failed")
            emit f.source.masterOutcome({u"127.0.0.1:27000"_qs, 0, u"timed out"_qs});
        emit f.source.finished();
    }
    QCOMPARE(b.filter()->rowCount(), dropped ? 1 : 2);
    // Once the server is dropped, rowOf finds no row, and keptResultAt has to answer that with
    // nothing. A row that stays must also still be there to be stored.
    QCOMPARE(b.model()->keptResultAt(b.model()->rowOf(gone)).has_value(), !dropped);  // in the file
}

void BrowserWindowTest::lastListShownAtOpen_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("thing");  // put instead of the file
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("told");
    // A heading with the format's number, then one S line of 10 fields for each server, with its
    // players in P lines behind it. The fourth field is the time of the answer in milliseconds
    // since 1970; 1000 is so long ago that the age is told in days. "%20" stands for a space, and
    // the eighth field is the number of spectators.
    const QByteArray kept = "brannix-last-list\t1\n"
                            "S\t127.0.0.1:27002\tanswered\t1000\t25\t3\t24\t1\tOld%20Srv\tdm2\n"
                            "P\tRanger\t7\t12\t25\t4\t13\n"
                            "S\t127.0.0.1:27003\tnoanswer\t1000\t0\t0\t-\t0\t\t\n";
    QTest::newRow("kept") << kept << QString() << 2 << QString();
    QTest::newRow("broken") << kept + "S\tbroken\n"
                            << QString() << 0
                            << u"lastlist.txt was not read: line 5 holds a server line without "
                               u"its 10 fields"_qs;
    // Split in two because a hex escape takes in as many hex digits as follow, and the E would
    // become part of it.
    QTest::newRow("another file") << QByteArray("\x7f"
                                                "ELF\x02\x01")
                                  << QString() << 0
                                  << u"lastlist.txt was not read: it is no last list"_qs;
    QTest::newRow("fifo") << QByteArray() << u"fifo"_qs << 0
                          << u"lastlist.txt is not a regular file"_qs;
    QTest::newRow("sparse 1 GB") << QByteArray() << u"sparse 1 GB"_qs << 0
                                 << u"lastlist.txt is larger than 16 MiB"_qs;
}

// The last list is read at open without holding the window, each row with
// its age until answered again; a file that is no last list is told in the
// status line, never read in part.
void BrowserWindowTest::lastListShownAtOpen()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, thing);
    QFETCH(int, rows);
    QFETCH(QString, told);
    BrowserFixture f;
    const QString name = ServerBrowser::lastListFile();
    QVERIFY(QFileInfo(name).path() == QFileInfo(ServerBrowser::settingsFile()).path());
    // The folder may not exist yet, as nothing has been stored so far.
    QVERIFY(QDir().mkpath(QFileInfo(name).path()));
    if (thing.isEmpty())
        f.write(name, file);
    else
        OddFiles::putInstead(name, thing);
    const Deadline deadline(Deadline::kGenerous, "the browser beside its last list");
    // The fixture's first window was built before the file was there. The list is read when a
    // window is made, so a new one takes its place.
    f.browser = std::make_unique<ServerBrowser>(f.source, *f.form, *f.editor);
    ServerBrowser& b = *f.browser;
    const BrowserParts parts(b);
    // The file is read beside the event loop, so the test waits for the line to show either the
    // count of servers or the reason for the refusal.
    QTRY_VERIFY(
        parts.statusLine->text().contains(told.isEmpty() ? u"of %1 servers"_qs.arg(rows) : told));
    QCOMPARE(b.model()->rowCount(), rows);
    if (rows == 0)
        return;
    QVERIFY(b.model()->isOld(0));
    // A row of the model and not of the filter: answers may re-sort what is shown, but this number
    // is still right after the answer below.
    const int old = b.model()->rowOf(u"127.0.0.1:27002"_qs);
    QCOMPARE(b.model()->index(old, ServerListModel::Name).data().toString(), u"Old Srv"_qs);
    QVERIFY(b.model()->index(old, ServerListModel::Ping).data().toString().endsWith(u" d ago"_qs));
    QCOMPARE(b.model()->row(old)->playerList.size(), std::size_t(1));
    QCOMPARE(b.model()->row(old)->spectators, 1);
    f.source.answer({answeredRow(u"127.0.0.1:27002"_qs, "New Srv", "dm3", 1, 24, 9)});
    QVERIFY(!b.model()->isOld(old));
    QCOMPARE(b.model()->index(old, ServerListModel::Ping).data().toInt(), 9);
}

// Written after a refresh ends and on close, whole: read back, it holds the
// rows as they were.
void BrowserWindowTest::lastListWrittenAfterRefreshAndOnClose()
{
    // The file is written at two moments and not with each answer: after a refresh ends and when
    // the window is hidden. The test looks at it before, between and after these.
    BrowserFixture f;
    f.showActive();
    f.source.list({kAddress});
    QVERIFY(!QFile::exists(ServerBrowser::lastListFile()));  // nothing to keep yet
    f.source.answer({answeredRow(kAddress, "one", "dm2", 1, 8, 20)});
    f.parts().stopButton->click();
    // Reads the file anew at each call, so that QTRY_COMPARE can wait for a write still under way.
    const auto rowsKept = [] {
        std::vector<QByteArray> names;
        const LastListRead read = readLastList(ServerBrowser::lastListFile());
        for (const KeptRow& kept : read.rows)
            names.push_back(kept.row.name);
        return names;
    };
    QTRY_COMPARE(rowsKept(), std::vector<QByteArray>({"one"}));
    f.source.answer({answeredRow(u"127.0.0.1:27009"_qs, "two", "dm2", 1, 8, 20)});
    QCOMPARE(rowsKept(), std::vector<QByteArray>({"one"}));  // not before the close
    f.browser->hide();
    QTRY_COMPARE(rowsKept(), std::vector<QByteArray>({"one", "two"}));
    QCOMPARE(QDir(QFileInfo(ServerBrowser::lastListFile()).path())
                 .entryList(QDir::Files | QDir::NoDotAndDotDot)
                 .filter(u"lastlist"_qs),
             QStringList({u"lastlist.txt"_qs}));  // no temporary file left
}

// The old rows' ages move on once a minute while the window shows, and at
// once as it shows again; a hidden window's timer is stopped.
void BrowserWindowTest::agesMoveOnWhileTheWindowShows()
{
    BrowserFixture f;
    // The model takes its time from here, so ages can be made without waiting. The lambda holds
    // the variable by reference, and later additions count at once.
    qint64 now = 1'766'132'400'000;
    ServerListModel& model = *f.browser->model();
    model.setClock([&now] { return now; });
    model.keep({{answeredRow(kAddress, "old", "dm2", 1, 8, 20), now}});
    auto* timer = f.browser->findChild<QTimer*>(u"ageTimer"_qs);
    QVERIFY(timer);
    // The window has not been shown yet, so there is nothing on screen to keep up to date.
    QVERIFY(!timer->isActive());
    f.showActive();
    QVERIFY(timer->isActive());
    QCOMPARE(std::chrono::milliseconds(timer->intervalAsDuration()), std::chrono::minutes(1));

    const QModelIndex age = f.browser->filter()->index(0, ServerListModel::Ping);
    // Listens only from here on, so changes made while the window was first shown are not counted.
    QSignalSpy changed(f.browser->filter(), &QAbstractItemModel::dataChanged);
    now += 2 * 60'000;
    // Started by name, since QTimer's timeout is a private signal that other classes cannot emit,
    // and a real one would take a minute.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    // One signal for the one old row, covering just its ping cell: the first and last index are
    // the same. A wider range would redraw cells whose text has not changed.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), age);
    QCOMPARE(changed[0][1].toModelIndex(), age);
    QCOMPARE(age.data().toString(), u"2 min ago"_qs);

    f.browser->hide();
    QVERIFY(!timer->isActive());
    now += 3 * 60'000;
    f.showActive();
    QCOMPARE(changed.size(), 2);  // as it shows again
    QVERIFY(timer->isActive());
    // 2 and 3 minutes have passed since the answer. The last 3 went by with the timer stopped, so
    // the age is worked out from the clock and not by counting ticks.
    QCOMPARE(age.data().toString(), u"5 min ago"_qs);
}

// Creates the QApplication the widgets need and then runs the slots. The class is declared in a
// source file, so its moc output has to be included after it.
QTEST_MAIN(BrowserWindowTest)
#include "tst_browser_window.moc"
