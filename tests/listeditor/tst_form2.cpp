// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Address List Editor, driven through its real controls.
#include "core/AddressListFile.h"
#include "listeditor/AddressListCombo.h"
#include "listeditor/TForm2.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TPanel.h"
#include "platform/TStatusBar.h"
#include "support/Deadline.h"
#include "support/FileSizeLimit.h"
#include "support/OddFiles.h"
#include "support/WorkFolder.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The editor is not told a file name, so this has to be the one it uses by itself, looked up in
// the working folder.
const QString kFile = QStringLiteral("adrlist.txt");

// The editor in a temporary working folder, beside a stand-in for the main
// window's sorted address box, which holds an item and a typed text of its
// own so that a reload (and only a reload) shows.
struct EditorFixture {
    // The order of the members matters, for they are destroyed from the last to the first: the
    // editor goes while the address box it was given still exists, the box before its parent
    // window, and the folder after them all.
    WorkFolder folder;
    QWidget mainWindow;
    // A child of mainWindow although it is a plain member. Declared after it, the box is destroyed
    // first and takes itself off the parent's list, so the parent does not delete it a second
    // time.
    TComboBox addr{&mainWindow, QStringLiteral("addr"), 24, 16, 169, 22, true};
    std::unique_ptr<TForm2> form;

    // The file and the box are filled before the editor is made, because its constructor already
    // reads the list.
    explicit EditorFixture(const QByteArray& fileBytes)
    {
        folder.write(kFile, fileBytes);
        addr.setItems({u"not.from.file"_qs});
        addr.setText(QStringLiteral("typed.host"));
        form = std::make_unique<TForm2>(addr);
    }

    // Writes a list of no bytes, which is not the same as no list: a missing file would make the
    // constructor show a report.
    EditorFixture() : EditorFixture(QByteArray()) {}

    // One key press per character, as typed; QTest's char overloads take
    // ASCII only, so the rest go in as key events carrying their text.
    void type(const QString& keys) const
    {
        // Keys sent here pass the box's key filter, as a user's would. Tests that need a text the
        // filter refuses, such as an accented name, call setText instead.
        QLineEdit* edit = form->ComboBox1->lineEdit();
        for (QChar ch : keys) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(edit, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
        }
    }
};

// Equals the fixture's initial item, so a box that still holds it was not reloaded from the file.
const QStringList kNotReloaded = {u"not.from.file"_qs};

class LocaleScope {
public:
    // Members are set up before this body runs, so previous_ has already taken the old default
    // when the new one is set. Swapping that order would make the destructor restore the wrong
    // locale.
    explicit LocaleScope(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~LocaleScope() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

}  // namespace

// Each test builds its own fixture or working folder, so no test depends on what another left
// behind, and a slot can be run alone. The slots whose names end in _data supply the rows for the
// tests of the same name.
class Form2Test : public QObject {
    Q_OBJECT

private slots:
    void window();
    void screenReaderNamesEveryControl();
    void controls_data();
    void controls();
    void createLoadsFileInItsOrder();
    void createWithoutFileReportsAndStartsEmpty();
    void changeShowsStatus_data();
    void changeShowsStatus();
    void keyFilter_data();
    void keyFilter();
    void add_data();
    void add();
    void remove_data();
    void remove();
    void removeNeedsText();
    void saveFailure_data();
    void saveFailure();
    void changeGoesToTheFileAsItIsNow_data();
    void changeGoesToTheFileAsItIsNow();
    void zeroByteListIsLeftAsItIs_data();
    void zeroByteListIsLeftAsItIs();
    void fileThatIsNoListIsLeftAsItIs_data();
    void fileThatIsNoListIsLeftAsItIs();
    void escapeOnlyHides();
    void escapeInComboBox_data();
    void escapeInComboBox();
};

void Form2Test::window()
{
    EditorFixture f;
    TForm2& form = *f.form;
    QCOMPARE(form.objectName(), QStringLiteral("Form2"));
    QCOMPARE(form.Caption(), QStringLiteral("Address List Editor"));
    QCOMPARE(form.size(), QSize(250, 78));
    QVERIFY(form.windowFlags().testFlag(Qt::Tool));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    QCOMPARE(form.font().pixelSize(), 11);
    // Making the editor must not show it; Show does that, and the position is measured only after
    // the window has really appeared.
    QVERIFY(form.isHidden());
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The available area leaves out docks and panels, so the centre may differ from that of the
    // whole screen.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the width of the window frame.
    const QPoint offCentre = form.geometry().center() - screenCentre;
    QVERIFY2(qAbs(offCentre.x()) <= 3 && qAbs(offCentre.y()) <= 3,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

// Positions are relative to the form, whatever the parent. The numbers fit together: the second
// button ends at 128 + 113 = 241, as the box does at 8 + 233, and the status bar, ending at 249
// and 77, leaves one pixel free inside the 250 by 78 panel.
void Form2Test::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 250, 78) << ""
                            << "" << true;
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(8, 8, 233, 22) << ""
                               << "Select Item Or Enter It Manualy" << true;
    // Both buttons start disabled because the box starts with no text.
    QTest::newRow("Button1") << "Button1" << QRect(8, 32, 113, 25) << "&Add to List"
                             << "" << false;
    QTest::newRow("Button2") << "Button2" << QRect(128, 32, 113, 25) << "&Delete Selected Item"
                             << "" << false;
    QTest::newRow("StatusBar1") << "StatusBar1" << QRect(1, 58, 248, 19) << ""
                                << "" << true;
}

void Form2Test::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    QFETCH(bool, enabled);
    EditorFixture f;
    auto* control = f.form->findChild<QWidget*>(name);
    QVERIFY(control);
    // The lookup by name could find some other widget; this makes sure that it is one of those the
    // form's own members point to.
    const QList<QWidget*> members = {f.form->Panel1, f.form->ComboBox1, f.form->Button1,
                                     f.form->Button2, f.form->StatusBar1};
    QVERIFY(members.contains(control));
    // Mapped to the form because a control may sit inside the panel, where pos() would count from
    // the panel's corner.
    QCOMPARE(control->mapTo(f.form.get(), QPoint(0, 0)), geometry.topLeft());
    QCOMPARE(control->size(), geometry.size());
    // The text column is read for the two buttons alone; it stays empty in the other rows.
    if (auto* button = qobject_cast<QPushButton*>(control))
        QCOMPARE(button->text(), text);
    QCOMPARE(control->toolTip(), hint);
    QCOMPARE(control->isEnabled(), enabled);
}

// The list mixes LF, CR LF, an empty line and a last line without an end. The editor keeps all
// four entries in file order, whereas the main window's box sorts; opening the editor also leaves
// that box alone.
void Form2Test::createLoadsFileInItsOrder()
{
    EditorFixture f("zeta:27500\nalpha\r\n\r\nBeta");
    QCOMPARE(f.form->ComboBox1->Items(),
             (QStringList{u"zeta:27500"_qs, u"alpha"_qs, u""_qs, u"Beta"_qs}));
    QCOMPARE(f.form->ComboBox1->Text(), QString());
    QCOMPARE(f.addr.Items(), kNotReloaded);
    QVERIFY(f.folder.dialogs.empty());
}

// Sets up its own folder because the fixture would write a list first. No guard surrounds the
// constructor, so the editor has to report the failure itself and still come up usable.
void Form2Test::createWithoutFileReportsAndStartsEmpty()
{
    WorkFolder folder;
    QWidget mainWindow;
    TComboBox addr(&mainWindow, QStringLiteral("addr"), 0, 0, 169, 22, true);
    TForm2 form(addr);
    QCOMPARE(folder.dialogTexts(DialogType::Report),
             QStringList{u"Cannot open file adrlist.txt."_qs});
    QCOMPARE(folder.dialogs.size(), std::size_t(1));
    QVERIFY(form.ComboBox1->Items().isEmpty());
    // Unlike the main window's start-up step, opening the editor does not create the missing list.
    QCOMPARE(folder.contents(), QStringList());
}

void Form2Test::changeShowsStatus_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("text") << QStringList{u"localhost"_qs} << u"Add Or Delete \"localhost\""_qs
                          << true;
    QTest::newRow("latest text") << QStringList{u"a"_qs, u"ab"_qs} << u"Add Or Delete \"ab\""_qs
                                 << true;
    // Emptying the box switches the buttons off but writes no new status, so the message for "abc"
    // remains.
    QTest::newRow("emptied: status stays, buttons off")
        << QStringList{u"abc"_qs, u""_qs} << u"Add Or Delete \"abc\""_qs << false;
    // The ampersand must stay in the status text, neither dropped nor doubled as it might be in a
    // button's label.
    QTest::newRow("ampersand shown")
        << QStringList{u"a&b"_qs} << u"Add Or Delete \"a&b\""_qs << true;
}

void Form2Test::changeShowsStatus()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, status);
    QFETCH(bool, enabled);
    EditorFixture f;
    // The texts are set one after the other, since the last row but one depends on the change from
    // a text to none.
    for (const QString& text : texts)
        f.form->ComboBox1->setText(text);
    QCOMPARE(f.form->StatusBar1->SimpleText(), status);
    QCOMPARE(f.form->Button1->isEnabled(), enabled);
    QCOMPARE(f.form->Button2->isEnabled(), enabled);
}

// Lower-case letters, digits, underscore, colon and dot get through; a refused key is dropped by
// itself and the typing goes on.
void Form2Test::keyFilter_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("backspaces");
    QTest::addColumn<QString>("text");
    QTest::newRow("everything allowed") << "az09_:." << 0 << "az09_:.";
    // Q, S and E are dropped rather than turned into small letters, which leaves "uake." with its
    // dot.
    QTest::newRow("capital letters") << "Quake.SE" << 0 << "uake.";
    QTest::newRow("space") << "qw foppa" << 0 << "qwfoppa";
    QTest::newRow("minus") << "my-server" << 0 << "myserver";
    QTest::newRow("other punctuation") << "a/b,c;d@e!" << 0 << "abcde";
    QTest::newRow("beyond ASCII") << QStringLiteral("caf\u00e9\u20ac") << 0 << "caf";
    // Backspace arrives as a key like any other, so the filter has to let it pass: "host" less two
    // is "ho".
    QTest::newRow("backspace") << "host" << 2 << "ho";
}

void Form2Test::keyFilter()
{
    QFETCH(QString, keys);
    QFETCH(int, backspaces);
    QFETCH(QString, text);
    EditorFixture f;
    f.type(keys);
    for (int i = 0; i < backspaces; ++i)
        QTest::keyClick(f.form->ComboBox1->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(f.form->ComboBox1->Text(), text);
}

void Form2Test::add_data()
{
    QTest::addColumn<QByteArray>("fileBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("addr");
    QTest::newRow("after localhost") << QByteArray("localhost\r\n") << "zeta:27500"
                                     << QStringList{u"localhost"_qs, u"zeta:27500"_qs}
                                     << QByteArray("localhost\r\nzeta:27500\r\n")
                                     << QStringList{u"localhost"_qs, u"zeta:27500"_qs};
    // Three orders in one row: the editor and the file keep the order of the list with mike at the
    // end, while the address box sorts without regard to case; a case-sensitive sort would put
    // Zulu first. The LF ends become CR LF as the file is rewritten.
    QTest::newRow("appended, addr sorted without case")
        << QByteArray("Zulu\nalpha\n") << u"mike"_qs
        << QStringList{u"Zulu"_qs, u"alpha"_qs, u"mike"_qs}
        << QByteArray("Zulu\r\nalpha\r\nmike\r\n")
        << QStringList{u"alpha"_qs, u"mike"_qs, u"Zulu"_qs};
    // Add does not look for duplicates: the editor, the file and the address box each hold the
    // name twice.
    QTest::newRow("already listed: added again")
        << QByteArray("quake.se\r\n") << u"quake.se"_qs
        << QStringList{u"quake.se"_qs, u"quake.se"_qs} << QByteArray("quake.se\r\nquake.se\r\n")
        << QStringList{u"quake.se"_qs, u"quake.se"_qs};
    QTest::newRow("to an empty list")
        << QByteArray() << u"localhost"_qs << QStringList{u"localhost"_qs}
        << QByteArray("localhost\r\n") << QStringList{u"localhost"_qs};
}

void Form2Test::add()
{
    QFETCH(QByteArray, fileBefore);
    QFETCH(QString, typed);
    QFETCH(QStringList, editor);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, addr);
    EditorFixture f(fileBefore);
    f.type(typed);
    f.form->Button1->Click();
    QCOMPARE(f.form->StatusBar1->SimpleText(), u'"' + typed + u"\" Added..."_qs);
    QCOMPARE(f.form->ComboBox1->Items(), editor);
    // The text stays in the box after Add, so the same entry could be deleted at once.
    QCOMPARE(f.form->ComboBox1->Text(), typed);
    QCOMPARE(WorkFolder::read(kFile), fileAfter);
    QCOMPARE(f.addr.Items(), addr);
    // The reload replaces the address box's items but must keep what the user had typed there.
    QCOMPARE(f.addr.Text(), QStringLiteral("typed.host"));
    QVERIFY(f.folder.dialogs.empty());
}

void Form2Test::remove_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("fileBefore");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("addr");
    QTest::newRow("first entry is position 0")
        << "en_US" << QByteArray("localhost\nzeta\n") << "localhost"
        << u"\"localhost\" Found at Position 0 &Deleted"_qs << QStringList{u"zeta"_qs}
        << QByteArray("zeta\r\n") << QStringList{u"zeta"_qs};
    // The status quotes the text as entered, not the stored Quake.SE, and the position counts from
    // 0.
    QTest::newRow("letter case ignored")
        << "en_US" << QByteArray("Alpha\nQuake.SE\nzeta\n") << "quake.se"
        << u"\"quake.se\" Found at Position 1 &Deleted"_qs << QStringList{u"Alpha"_qs, u"zeta"_qs}
        << QByteArray("Alpha\r\nzeta\r\n") << QStringList{u"Alpha"_qs, u"zeta"_qs};
    // Both B and b match the text, and the first one goes. The small b that remains in all three
    // places shows which of them was removed.
    QTest::newRow("first of two equal entries")
        << "en_US" << QByteArray("a\nB\nb\n") << "b"
        << "\"b\" Found at Position 1 &Deleted" << QStringList{u"a"_qs, u"b"_qs}
        << QByteArray("a\r\nb\r\n") << QStringList{u"a"_qs, u"b"_qs};
    // Byte C9 is the capital E with acute in code page 1252; matching it with the small letter
    // takes more than folding the ASCII letters.
    QTest::newRow("accented capital")
        << "fr_FR" << QByteArray("x\nCAF\xc9\n") << QStringLiteral("caf\u00e9")
        << QStringLiteral("\"caf\u00e9\" Found at Position 1 &Deleted") << QStringList{u"x"_qs}
        << QByteArray("x\r\n") << QStringList{u"x"_qs};
    // Deleting the last entry leaves an empty file, not a missing one, and the address box is
    // reloaded to nothing.
    QTest::newRow("English I is i") << "en_US" << QByteArray("TROOPERS.FI\n") << "troopers.fi"
                                    << "\"troopers.fi\" Found at Position 0 &Deleted"
                                    << QStringList() << QByteArray() << QStringList();
    QTest::newRow("Turkish I is not i")
        << "tr_TR" << QByteArray("TROOPERS.FI\n") << "troopers.fi"
        << u"\"troopers.fi\" Not Found in List"_qs << QStringList{u"TROOPERS.FI"_qs}
        << QByteArray("TROOPERS.FI\n") << kNotReloaded;
    QTest::newRow("not found: file untouched")
        << "en_US" << QByteArray("alpha\nbeta\n") << "gamma"
        << "\"gamma\" Not Found in List" << QStringList{u"alpha"_qs, u"beta"_qs}
        << QByteArray("alpha\nbeta\n") << kNotReloaded;
    // The beginning of an entry is not enough: "alph" must not delete "alpha".
    QTest::newRow("whole text must match")
        << "en_US" << QByteArray("alpha\n") << "alph"
        << "\"alph\" Not Found in List" << QStringList{u"alpha"_qs} << QByteArray("alpha\n")
        << kNotReloaded;
}

void Form2Test::remove()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, fileBefore);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QStringList, editor);
    QFETCH(QByteArray, fileAfter);
    QFETCH(QStringList, addr);
    // Set before the editor is made, so that the whole test runs under the row's locale.
    LocaleScope scope(locale);
    if (locale == u"tr_TR"_qs && QLocale().toLower(QStringLiteral("I")) == QStringLiteral("i"))
        QSKIP("this Qt has no locale-specific letter case");
    EditorFixture f(fileBefore);
    // Set directly because the key filter would refuse the accented letter.
    f.form->ComboBox1->setText(text);
    f.form->Button2->Click();
    QCOMPARE(f.form->StatusBar1->SimpleText(), status);
    QCOMPARE(f.form->ComboBox1->Items(), editor);
    QCOMPARE(WorkFolder::read(kFile), fileAfter);
    QCOMPARE(f.addr.Items(), addr);
    QCOMPARE(f.addr.Text(), QStringLiteral("typed.host"));
    QVERIFY(f.folder.dialogs.empty());
}

// The handler is called directly, as the button is disabled while the box is empty. The list
// starts with an empty entry on purpose: a search for the empty text would find it at position 0
// and delete it.
void Form2Test::removeNeedsText()
{
    EditorFixture f("\r\nlocalhost\r\n");
    f.form->Button2Click();
    QCOMPARE(f.form->ComboBox1->Items(), (QStringList{u""_qs, u"localhost"_qs}));
    QCOMPARE(f.form->StatusBar1->SimpleText(), QString());
    QCOMPARE(WorkFolder::read(kFile), QByteArray("\r\nlocalhost\r\n"));
}

// The two actions differ after a failed save. Add leaves the status that the typing produced,
// while Delete already shows its result; in both cases the editor's list has changed though the
// file has not.
void Form2Test::saveFailure_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("editor");
    const QString typed = QStringLiteral("Add Or Delete \"localhost\"");
    const QString deleted = QStringLiteral("\"localhost\" Found at Position 0 &Deleted");
    for (const QString& obstacle : {u"full disk"_qs, u"read-only folder"_qs}) {
        QTest::addRow("add, %s", qPrintable(obstacle))
            << obstacle << true << typed
            << QStringList{u"localhost"_qs, u"quake.se"_qs, u"localhost"_qs};
        QTest::addRow("delete, %s", qPrintable(obstacle))
            << obstacle << false << deleted << QStringList{u"quake.se"_qs};
    }
}

void Form2Test::saveFailure()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, adding);
    QFETCH(QString, status);
    QFETCH(QStringList, editor);
    if (obstacle == u"read-only folder"_qs && WorkFolder::runningAsRoot())
        QSKIP("root writes where the permissions say no");
    const QByteArray before("localhost\r\nquake.se\r\n");
    EditorFixture f(before);
    f.type(QStringLiteral("localhost"));
    {
        // Created empty and filled in for one obstacle, so that it ends with the block: the later
        // checks run without the limit.
        std::optional<FileSizeLimit> full;  // no file may grow, whoever runs the test
        if (obstacle == u"full disk"_qs)
            full.emplace(0);
        else
            f.folder.makeReadOnly();
        (adding ? f.form->Button1 : f.form->Button2)->Click();
    }
    QCOMPARE(f.folder.dialogTexts(DialogType::Report),
             QStringList{u"Cannot create file adrlist.txt."_qs});
    QCOMPARE(f.form->StatusBar1->SimpleText(), status);
    QCOMPARE(f.form->ComboBox1->Items(), editor);
    // The address box is reloaded after a successful save, not before, so it still holds its own
    // item here.
    QCOMPARE(f.addr.Items(), kNotReloaded);
    // The old list survives whole, and the next check shows that no half-written file lies beside
    // it.
    QCOMPARE(WorkFolder::read(kFile), before);
    QCOMPARE(f.folder.contents(), QStringList{kFile});
}

void Form2Test::changeGoesToTheFileAsItIsNow_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("written");  // by another program after the editor read the file
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<QStringList>("editor");
    QTest::addColumn<QStringList>("addr");  // null: not reloaded
    const QByteArray loaded("alpha\r\nbeta\r\n");
    QTest::newRow("appended, then Add: both kept")
        << loaded << QByteArray("alpha\r\nbeta\r\ngamma\r\n") << true << "delta"
        << "\"delta\" Added..." << QByteArray("alpha\r\nbeta\r\ngamma\r\ndelta\r\n")
        << QStringList{u"alpha"_qs, u"beta"_qs, u"gamma"_qs, u"delta"_qs}
        << QStringList{u"alpha"_qs, u"beta"_qs, u"delta"_qs, u"gamma"_qs};
    QTest::newRow("appended, then Delete: the new one kept")
        << loaded << QByteArray("alpha\r\nbeta\r\ngamma\r\n") << false << "alpha"
        << "\"alpha\" Found at Position 0 &Deleted" << QByteArray("beta\r\ngamma\r\n")
        << QStringList{u"beta"_qs, u"gamma"_qs} << QStringList{u"beta"_qs, u"gamma"_qs};
    // Positions refer to the file as it is now: gamma stood at 2 when the editor read the list and
    // is found at 1 after beta has gone.
    QTest::newRow("one deleted, then Delete of another")
        << QByteArray("alpha\nbeta\ngamma\n") << QByteArray("alpha\ngamma\n") << false << "gamma"
        << "\"gamma\" Found at Position 1 &Deleted" << QByteArray("alpha\r\n")
        << QStringList{u"alpha"_qs} << QStringList{u"alpha"_qs};
    // The editor still had beta when the button was pressed, so a search in its old list would
    // have found it and written a file without need. The editor shows the newer list all the same.
    QTest::newRow("one deleted, then Delete of it: not found, untouched")
        << QByteArray("alpha\nbeta\ngamma\n") << QByteArray("alpha\ngamma\n") << false << "beta"
        << "\"beta\" Not Found in List" << QByteArray("alpha\ngamma\n")
        << QStringList{u"alpha"_qs, u"gamma"_qs} << QStringList();
    QTest::newRow("one deleted, then Add: it stays deleted")
        << QByteArray("alpha\nbeta\n") << QByteArray("beta\n") << true << "gamma"
        << "\"gamma\" Added..." << QByteArray("beta\r\ngamma\r\n")
        << QStringList{u"beta"_qs, u"gamma"_qs} << QStringList{u"beta"_qs, u"gamma"_qs};
    // Both lists take 13 bytes, so comparing sizes would miss the change; the later modification
    // time gives it away.
    QTest::newRow("rewritten, same size")
        << loaded << QByteArray("omega\r\nzeta\r\n") << true << "delta"
        << "\"delta\" Added..." << QByteArray("omega\r\nzeta\r\ndelta\r\n")
        << QStringList{u"omega"_qs, u"zeta"_qs, u"delta"_qs}
        << QStringList{u"delta"_qs, u"omega"_qs, u"zeta"_qs};
    // Empty bytes in the written column mean that the file is removed. Add then starts from
    // nothing and does not bring alpha and beta back.
    QTest::newRow("removed, then Add: a list of the new one")
        << loaded << QByteArray() << true << "delta"
        << "\"delta\" Added..." << QByteArray("delta\r\n") << QStringList{u"delta"_qs}
        << QStringList{u"delta"_qs};
    // Here the loaded column is empty, meaning that the editor starts without a file; the one
    // created since must be read before the new entry is added.
    QTest::newRow("created after the editor found none")
        << QByteArray() << QByteArray("alpha\r\n") << true << "beta"
        << "\"beta\" Added..." << QByteArray("alpha\r\nbeta\r\n")
        << QStringList{u"alpha"_qs, u"beta"_qs} << QStringList{u"alpha"_qs, u"beta"_qs};
}

// Another program wrote the file between the editor's reading and the
// button: the change applies to the file's list as it is now.
void Form2Test::changeGoesToTheFileAsItIsNow()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, written);
    QFETCH(bool, adding);
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, addr);
    EditorFixture f(loaded);
    if (loaded.isEmpty())
        QFile::remove(kFile);  // before the editor: none at all
    // The fixture's editor has read a file that may just have been removed, so a new one is made
    // to start from the state the row asks for. Its report of a missing file is then cleared, as
    // it is no part of the check.
    f.form = std::make_unique<TForm2>(f.addr);
    f.folder.dialogs.clear();
    // Invalid when there is no file, which is why the time is moved only if this holds one.
    const QDateTime modified = QFileInfo(kFile).lastModified();
    if (written.isEmpty()) {
        QVERIFY(QFile::remove(kFile));
    } else {
        f.folder.write(kFile, written);
        // Later by a second, as a slower writer would be: a change within
        // one tick of the file system's clock cannot be detected.
        QFile file(kFile);
        // Opened for reading as well because setting the time needs an open file, and opening for
        // writing alone would empty it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (modified.isValid())
            QVERIFY(file.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
    }
    f.form->ComboBox1->setText(text);
    (adding ? f.form->Button1 : f.form->Button2)->Click();
    QCOMPARE(f.form->StatusBar1->SimpleText(), status);
    // QTEST fetches the column by its name, which is why fileAfter has no QFETCH above.
    QTEST(WorkFolder::read(kFile), "fileAfter");
    QCOMPARE(f.form->ComboBox1->Items(), editor);
    // An empty column stands for a box that was not reloaded, as in the row where the entry is not
    // found.
    QCOMPARE(f.addr.Items(), addr.isEmpty() ? kNotReloaded : addr);
    QVERIFY(f.folder.dialogs.empty());

    // The editor's own save is no change by another: the next one is as before.
    f.form->ComboBox1->setText(QStringLiteral("omega"));
    // Saving gives the file a new time as well. The editor has to take that for its own doing, and
    // the second Add must simply append to the list it shows.
    f.form->Button1->Click();
    QCOMPARE(f.form->ComboBox1->Items(), editor + QStringList{u"omega"_qs});
    QVERIFY(WorkFolder::read(kFile).endsWith("omega\r\n"));
}

void Form2Test::zeroByteListIsLeftAsItIs_data()
{
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QByteArray>("written");  // null: nothing written after the editor read it
    QTest::addColumn<bool>("adding");
    const QByteArray zeroOnLine4("a\r\nb\r\nc\r\nd\0e\r\nf\r\n", 17);
    QTest::newRow("read with it, Add") << zeroOnLine4 << QByteArray() << true;
    QTest::newRow("read with it, Delete") << zeroOnLine4 << QByteArray() << false;
    QTest::newRow("written since, Add") << QByteArray("a\r\n") << zeroOnLine4 << true;
    QTest::newRow("written since, Delete") << QByteArray("a\r\n") << zeroOnLine4 << false;
}

// Written back, the list would end at the zero byte: it is not written.
// The editor shows the lines before it, as the main window does.
void Form2Test::zeroByteListIsLeftAsItIs()
{
    QFETCH(QByteArray, loaded);
    QFETCH(QByteArray, written);
    QFETCH(bool, adding);
    EditorFixture f(loaded);
    // Null, not merely empty, marks the rows in which the file is not touched again after the
    // editor has read it.
    if (!written.isNull())
        f.folder.write(kFile, written);
    const QByteArray before = WorkFolder::read(kFile);
    const QString said = u"adrlist.txt has a zero byte on line 4; it was left as it is"_qs;
    // The second press checks that the refusal lasts: the status says it again, but no second
    // dialog appears.
    for (int press = 0; press < 2; ++press) {
        f.form->ComboBox1->setText(QStringLiteral("a"));
        (adding ? f.form->Button1 : f.form->Button2)->Click();
        QCOMPARE(f.form->StatusBar1->SimpleText(), said);
    }
    QCOMPARE(WorkFolder::read(kFile), before);
    QCOMPARE(f.form->ComboBox1->Items(), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}));
    QCOMPARE(f.addr.Items(), kNotReloaded);
    QCOMPARE(f.folder.dialogTexts(), QStringList{said});  // shown once
    QCOMPARE(f.folder.dialogs[0].type, DialogType::Warning);
}

void Form2Test::fileThatIsNoListIsLeftAsItIs_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<bool>("atStart");  // else put in the file's place after the editor read it
    QTest::addColumn<QString>("why");
    const QString notRegular = QStringLiteral("adrlist.txt is not a regular file");
    // Every thing is tried twice: once as the editor finds it on opening, once put in place of a
    // list that it had already read.
    for (const bool atStart : {true, false}) {
        const char* when = atStart ? "at start" : "since";
        for (const QString& thing : OddFiles::notRegular())
            QTest::addRow("%s, %s", qPrintable(thing), when) << thing << atStart << notRegular;
        QTest::addRow("sparse 17 MiB, %s", when)
            << "sparse 17 MiB" << atStart << "adrlist.txt is larger than 16 MiB (17,825,792 bytes)";
    }
}

void Form2Test::fileThatIsNoListIsLeftAsItIs()
{
    QFETCH(QString, thing);
    QFETCH(bool, atStart);
    QFETCH(QString, why);
    // The fixture always reads a good list first; rows at the start then make a second editor once
    // the thing is in place.
    EditorFixture f("alpha\r\n");
    // Opening something other than a regular file can wait for ever, as with a pipe that has no
    // writer, so the steps run under a deadline.
    const Deadline deadline(Deadline::kGenerous, "the editor beside a list that is no file");
    OddFiles::putInstead(kFile, thing);
    const QString kind = OddFiles::kindOf(kFile);
    if (atStart) {
        f.form = std::make_unique<TForm2>(f.addr);
        QCOMPARE(f.form->ComboBox1->Items(), QStringList());
        // On opening, the message gives the reason alone. That the file was left as it is gets
        // added when a button would have changed it.
        QCOMPARE(f.folder.dialogTexts(), QStringList{why});
        // Cleared so that the last check counts the dialogs from the button presses alone.
        f.folder.dialogs.clear();
    }
    const QString said = why + u"; it was left as it is"_qs;
    // Add, Delete, then Add again: each press must put the message in the status bar, yet the
    // three share a single dialog.
    for (TBitBtn* button : {f.form->Button1, f.form->Button2, f.form->Button1}) {
        f.form->ComboBox1->setText(QStringLiteral("alpha"));
        button->Click();
        QCOMPARE(f.form->StatusBar1->SimpleText(), said);
    }
    QCOMPARE(OddFiles::kindOf(kFile), kind);
    // An editor that had read alpha keeps showing it; the refusal does not empty the list.
    QCOMPARE(f.form->ComboBox1->Items(), atStart ? QStringList() : QStringList{u"alpha"_qs});
    QCOMPARE(f.addr.Items(), kNotReloaded);
    QCOMPARE(f.folder.dialogTexts(), QStringList{said});
}

void Form2Test::escapeOnlyHides()
{
    EditorFixture f("localhost\r\n");
    TForm2& form = *f.form;
    // Becomes null if the form is deleted, so it tells a hidden editor from one that closing
    // destroyed.
    QPointer<TForm2> alive(&form);
    form.Show();
    // A key that means nothing to the form, followed by keys the box refuses: neither may hide the
    // editor, which the next check confirms.
    QTest::keyClick(&form, Qt::Key_A);
    f.type(QStringLiteral("A -"));  // rejected by the field, as Escape
    QVERIFY(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isHidden());
    QVERIFY(alive);
    form.Show();
    QVERIFY(form.isVisible());
    // Shown again, the editor still has the list it read when it was made.
    QCOMPARE(form.ComboBox1->Items(), QStringList{u"localhost"_qs});
}

// The editor as a screen reader finds it: a dialog named by its title, the
// controls by role and name, the status bar read after an Add.
void Form2Test::screenReaderNamesEveryControl()
{
    EditorFixture f;
    auto read = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); };
    QCOMPARE(read(f.form.get())->role(), QAccessible::Dialog);
    QCOMPARE(read(f.form.get())->text(QAccessible::Name), QStringLiteral("Address List Editor"));
    QCOMPARE(read(f.form->ComboBox1)->role(), QAccessible::ComboBox);
    QCOMPARE(read(f.form->ComboBox1)->text(QAccessible::Name), QStringLiteral("Server Address"));
    QCOMPARE(read(f.form->ComboBox1)->text(QAccessible::Description),
             QStringLiteral("Select Item Or Enter It Manualy"));
    // The names come without the ampersand that marks the shortcut letter in the buttons' texts,
    // as a screen reader would otherwise speak it.
    QCOMPARE(read(f.form->Button1)->text(QAccessible::Name), QStringLiteral("Add to List"));
    QCOMPARE(read(f.form->Button2)->text(QAccessible::Name),
             QStringLiteral("Delete Selected Item"));
    // The same interface is asked before and after the Add, so the name has to follow the text
    // shown and not be fixed when the bar is made.
    QAccessibleInterface* status = read(f.form->StatusBar1);
    QCOMPARE(status->role(), QAccessible::StatusBar);
    QCOMPARE(status->text(QAccessible::Name), f.form->StatusBar1->SimpleText());
    f.type(QStringLiteral("a.host"));
    f.form->Button1->Click();
    QCOMPARE(status->text(QAccessible::Name), QStringLiteral("\"a.host\" Added..."));
}

void Form2Test::escapeInComboBox_data()
{
    QTest::addColumn<bool>("listOpen");
    QTest::addColumn<bool>("editorShown");
    QTest::newRow("list open: only the list closes") << true << true;
    QTest::newRow("list closed: the editor closes") << false << false;
}

// Escape typed into the box, where the keyboard is: the open list has it
// while it is shown, the edit field otherwise.
void Form2Test::escapeInComboBox()
{
    QFETCH(bool, listOpen);
    QFETCH(bool, editorShown);
    EditorFixture f("localhost\r\n");
    TForm2& form = *f.form;
    form.Show();
    // The list can open only over a window that is on the screen, so this waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget* target = form.ComboBox1->lineEdit();
    if (listOpen) {
        form.ComboBox1->showPopup();
        QTRY_VERIFY(form.ComboBox1->view()->isVisible());
        // An open list takes the keys itself, so Escape is sent to it rather than to the edit
        // field.
        target = form.ComboBox1->view();
    }
    QTest::keyClick(target, Qt::Key_Escape);
    QTRY_VERIFY(!form.ComboBox1->view()->isVisible());
    // Lets anything still queued happen before the check, so that an Escape passed on to the
    // editor late would be noticed.
    QCoreApplication::processEvents();
    QCOMPARE(form.isVisible(), editorShown);
    // Closing the list with Escape must not pick the entry that was highlighted in it.
    QCOMPARE(form.ComboBox1->Text(), QString());
    if (editorShown) {
        // The next Escape, with the list closed, closes the editor.
        QTest::keyClick(form.ComboBox1->lineEdit(), Qt::Key_Escape);
        QVERIFY(form.isHidden());
    }
}

// Real widgets, the screen and the accessibility interfaces need a full QApplication.
QTEST_MAIN(Form2Test)
#include "tst_form2.moc"
