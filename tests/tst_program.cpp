// The program's start-up: the application title and the three windows in
// their order, in a folder with and without an address list.
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
    std::vector<DialogRecord> dialogs_;
};

void ProgramTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_->path());
    dialogs_.clear();
    Dialogs::setPresenter([this](const DialogRecord& r) { dialogs_.push_back(r); });
    setUpApplication();
}

void ProgramTest::cleanup()
{
    Dialogs::setPresenter({});
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void ProgramTest::applicationTitle()
{
    QCOMPARE(ErrorReport::applicationTitle(), QStringLiteral("Brannix v.2 By Tolvar"));
    ErrorReport::guard([] { throw ERangeError(); });
    QCOMPARE(dialogs_.size(), std::size_t(1));
    QCOMPARE(dialogs_[0].caption, QStringLiteral("Brannix v.2 By Tolvar"));
}

// The window class (the application name) and the desktop file name match
// brannix.desktop and its StartupWMClass; no display name, which Qt would
// append to every title; each window shows the program's icon.
void ProgramTest::windowsBelongToTheDesktopEntry()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("brannix"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("brannix"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    ProgramWindows windows;
    const std::vector<std::pair<QWidget*, QString>> titles = {
        {&windows.form1, QStringLiteral("Brannix v.3")},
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
    QCOMPARE(dialogs_.size(), std::size_t(1));
    QCOMPARE(dialogs_[0].type, DialogType::Warning);
    QCOMPARE(dialogs_[0].text, QStringLiteral("Address List not found, creating...(adrlist.txt)"));
    QFile file(QStringLiteral("adrlist.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("localhost\r\nquake.se\r\nqw.foppa.dk\r\ntroopers.fi\r\n"));
    // The editor was created after the file existed and read it.
    QCOMPARE(windows.form2.ComboBox1->Items(),
             QStringList({"localhost", "quake.se", "qw.foppa.dk", "troopers.fi"}));
    QCOMPARE(windows.form1.addr->Items(), windows.form2.ComboBox1->Items());
    QCOMPARE(windows.form1.ListEditor, &windows.form2);
    QCOMPARE(windows.form1.AboutBox, &windows.form3);
    QVERIFY(windows.form3.TimerZ->Enabled());
    QVERIFY(windows.form2.isHidden() && windows.form3.isHidden());
    QVERIFY(!windows.form2.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(!windows.form3.testAttribute(Qt::WA_QuitOnClose));
    QVERIFY(windows.form1.testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(windows.form1.Caption(), QStringLiteral("Brannix v.3"));
}

void ProgramTest::laterStartsAreSilent()
{
    QFile file(QStringLiteral("adrlist.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("zeta:27500\r\nAlpha\r\n");
    file.close();
    ProgramWindows windows;
    QVERIFY(dialogs_.empty());
    QCOMPARE(windows.form1.addr->Items(), QStringList({"Alpha", "zeta:27500"}));
    QCOMPARE(windows.form2.ComboBox1->Items(), QStringList({"zeta:27500", "Alpha"}));
}

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
