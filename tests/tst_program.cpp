// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The program's start-up: the application title and the three windows in
// their order, in a folder with and without an address list; its end
// while the Server Browser waits for a name lookup.
#include "platform/ErrorReport.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TTimer.h"
#include "program/Program.h"
#include "strings/ProgramStrings.h"
#include "support/Deadline.h"
#include "support/HungNameServer.h"
#include "support/OddFiles.h"
#include "support/PrivateNetwork.h"
#include "support/WorkFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <vector>

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void applicationTitle();
    void windowsBelongToTheDesktopEntry();
    void firstStartCreatesTheList();
    void laterStartsAreSilent();
    void quitDuringANameLookup();
    void listThatIsNoFileIsShownOnce();
    void linkAmongArguments_data();
    void linkAmongArguments();
    void linkShowsItsServer();
    void refusedLinkChangesNothing();

private:
    std::unique_ptr<WorkFolder> folder_;
};

void ProgramTest::init()
{
    folder_ = std::make_unique<WorkFolder>();
    setUpApplication();
}

void ProgramTest::cleanup() { folder_.reset(); }

void ProgramTest::applicationTitle()
{
    QCOMPARE(ErrorReport::applicationTitle(), kApplicationTitle);
    ErrorReport::guard([] { throw ERangeError(); });
    QCOMPARE(folder_->dialogs.size(), std::size_t(1));
    QCOMPARE(folder_->dialogs[0].caption, kApplicationTitle);
}

// The window class (the application name) and the desktop file name match
// brannix.desktop and its StartupWMClass; no display name, which Qt would
// append to every title; each window shows the program's icon.
void ProgramTest::windowsBelongToTheDesktopEntry()
{
    QCOMPARE(QCoreApplication::applicationName(), kProgramName);
    QCOMPARE(QGuiApplication::desktopFileName(), kProgramName);
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    ProgramWindows windows;
    const std::vector<std::pair<QWidget*, QString>> titles = {
        {&windows.form1, kMainWindowTitle},
        {&windows.form2, QStringLiteral("Address List Editor")},
        {&windows.form3, QStringLiteral("About...")},
    };
    for (const auto& [window, title] : titles) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->windowHandle()->title(), title);
        const QIcon icon = window->windowHandle()->icon();
        QVERIFY2(!icon.isNull(), qPrintable(title));
        for (int size : {32, 48, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(title));
    }
}

void ProgramTest::firstStartCreatesTheList()
{
    ProgramWindows windows;
    QCOMPARE(folder_->dialogs.size(), std::size_t(1));
    QCOMPARE(folder_->dialogs[0].type, DialogType::Warning);
    QCOMPARE(folder_->dialogs[0].text,
             QStringLiteral("Address List not found, creating...(adrlist.txt)"));
    QFile file(QStringLiteral("adrlist.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("localhost\r\nquake.se\r\nqw.foppa.dk\r\ntroopers.fi\r\n"));
    // The editor was created after the file existed and read it.
    QCOMPARE(windows.form2.ComboBox1->Items(),
             QStringList({QStringLiteral("localhost"), QStringLiteral("quake.se"),
                          QStringLiteral("qw.foppa.dk"), QStringLiteral("troopers.fi")}));
    QCOMPARE(windows.form1.addr->Items(), windows.form2.ComboBox1->Items());
    QCOMPARE(windows.form1.ListEditor, &windows.form2);
    QCOMPARE(windows.form1.AboutBox, &windows.form3);
    QVERIFY(windows.form3.TimerZ->Enabled());
    QCOMPARE(windows.form1.ServerBrowser, &windows.browser);
    QVERIFY(windows.form2.isHidden() && windows.form3.isHidden() && windows.browser.isHidden());
    QVERIFY(!windows.form2.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!windows.form3.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!windows.browser.testAttribute(Qt::WA_QuitOnClose));
    // The browser reads server text as the main window's menu says.
    windows.form1.QuakeWorldCharacters1->trigger();
    QCOMPARE(windows.browser.model()->textReading(), TextReading::QuakeWorld);
    QVERIFY(windows.form1.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(windows.form1.Caption(), kMainWindowTitle);
}

namespace {

// A start that is not the first: the address list is there.
void writeAddressList()
{
    QFile file(QStringLiteral("adrlist.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("zeta:27500\r\nAlpha\r\n");
}

}  // namespace

void ProgramTest::laterStartsAreSilent()
{
    writeAddressList();
    ProgramWindows windows;
    QVERIFY(folder_->dialogs.empty());
    QCOMPARE(windows.form1.addr->Items(),
             QStringList({QStringLiteral("Alpha"), QStringLiteral("zeta:27500")}));
    QCOMPARE(windows.form2.ComboBox1->Items(),
             QStringList({QStringLiteral("zeta:27500"), QStringLiteral("Alpha")}));
}

// Quitting (the main window closed, the windows destroyed as main() ends)
// does not wait for the browser's refresh, whose master name the name
// server leaves unanswered.
void ProgramTest::quitDuringANameLookup()
{
    BRANNIX_IN_HUNG_NETWORK();
    HungNameServer nameServer;
    QVERIFY(nameServer.isListening());
    // This process runs this function alone (see BRANNIX_IN_HUNG_NETWORK).
    qputenv("BRANNIX_MASTERS", QByteArray(privatenetwork::kHungName) + ":27000");
    qputenv("XDG_CONFIG_HOME", QDir::currentPath().toLocal8Bit());
    auto windows = std::make_unique<ProgramWindows>();
    windows->form1.show();
    windows->browser.show();  // as its menu item does: the first opening refreshes
    QVERIFY(nameServer.waitForQuery(QString::fromLatin1(privatenetwork::kHungName)));
    QElapsedTimer clock;
    clock.start();
    windows->form1.close();
    windows.reset();
    QVERIFY2(clock.elapsed() < 3000,
             qPrintable(QStringLiteral("gone after %1 ms").arg(clock.elapsed())));
}

// The main window and the editor both find it: one warning, no file made.
void ProgramTest::listThatIsNoFileIsShownOnce()
{
    OddFiles::putInstead(u"adrlist.txt"_qs, u"fifo"_qs);
    const Deadline deadline(Deadline::kGenerous, "the program beside a list that is a pipe");
    ProgramWindows windows;
    QCOMPARE(folder_->dialogTexts(), QStringList{u"adrlist.txt is not a regular file"_qs});
    QVERIFY(windows.form2.ComboBox1->Items().isEmpty());
    QCOMPARE(windows.form1.addr->count(), 4);
    QCOMPARE(OddFiles::kindOf(u"adrlist.txt"_qs), u"fifo"_qs);
}

void ProgramTest::linkAmongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<std::optional<QString>>("link");
    QTest::newRow("none") << QStringList{u"brannix"_qs} << std::optional<QString>();
    QTest::newRow("one") << QStringList{u"brannix"_qs, u"qw://h"_qs} << std::optional(u"qw://h"_qs);
    // Two arguments read as one text with a space, which no link holds.
    QTest::newRow("two") << QStringList{u"brannix"_qs, u"qw://h"_qs, u"+quit"_qs}
                         << std::optional(u"qw://h +quit"_qs);
}

void ProgramTest::linkAmongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(std::optional<QString>, link);
    QCOMPARE(linkArgument(arguments), link);
}

// The main window, shown behind the browser, comes to the front.
void ProgramTest::linkShowsItsServer()
{
    writeAddressList();
    ProgramWindows windows;
    windows.form1.show();
    windows.browser.show();
    windows.browser.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&windows.browser));
    windows.openLink(u"qw://127.0.0.1:27599"_qs);
    QCOMPARE(windows.form1.addr->Text(), u"127.0.0.1"_qs);
    QCOMPARE(windows.form1.cp->Text(), u"27599"_qs);
    QVERIFY(windows.form1.isVisible());
    // Info runs: the query under way disables the fields.
    QVERIFY(!windows.form1.addr->isEnabled());
    QVERIFY(folder_->dialogs.empty());
    QVERIFY(QTest::qWaitForWindowActive(&windows.form1));
}

void ProgramTest::refusedLinkChangesNothing()
{
    writeAddressList();
    ProgramWindows windows;
    const QString before = windows.form1.addr->Text();
    windows.openLink(u"qw://h:27500/+exec"_qs);
    QCOMPARE(windows.form1.addr->Text(), before);
    QVERIFY(windows.form1.addr->isEnabled());
    QCOMPARE(folder_->dialogs.size(), std::size_t(1));
    QCOMPARE(folder_->dialogs[0].type, DialogType::Error);
    QVERIFY2(folder_->dialogs[0].text.startsWith(u"Cannot open the link"_qs),
             qPrintable(folder_->dialogs[0].text));
}

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
