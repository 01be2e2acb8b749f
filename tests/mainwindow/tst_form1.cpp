// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The main window as it starts, and the address and port fields.
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TGroupBox.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPopupMenu.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "support/Deadline.h"
#include "support/Form1Fixture.h"
#include "support/OddFiles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

// Drives the main window through its controls and checks what they show: the starting layout, the
// coupling between the address and port fields, the popup menu, and a start beside an unusable
// address list. Qt Test runs the private slots as tests, and a slot with a `_data` partner runs
// once per row of that table, fetching the columns by name. Each run builds a fresh window, so no
// row depends on what an earlier one typed. Dialogs raised by the window are collected in a list
// that the tests inspect. The helpers below turn table rows into key presses and read a control's
// text back whatever its class.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void controls_data();
    void controls();
    void gridsAndMenu();
    void addressEntry_data();
    void addressEntry();
    void addressState();
    void rangeCheck_data();
    void rangeCheck();
    void enterNeedsInfoEnabled();
    void menuCommands();
    void menuFromTheKeyboard_data();
    void menuFromTheKeyboard();
    void windowAppearsBesideAListThatIsNoFile_data();
    void windowAppearsBesideAListThatIsNoFile();
};

namespace {

// Tries one widget class after another, because the controls have no common text accessor. A
// widget that matches none gives an empty string, which is what the rows for controls without text
// expect.
QString textOf(QWidget* w)
{
    if (auto* label = dynamic_cast<TLabel*>(w))
        return label->Caption();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return {};
}

// One step typed by the user: into the address ('a'), into the port ('p'),
// Backspace n times into either ('A', 'P'), Home ('H') or Delete ('D') in
// the address, or an item chosen from the list ('l').
struct Step {
    // Selects both the target field and the meaning of `keys`, so a new letter also has to be
    // handled in addressEntry(), including its list of address letters.
    char where;
    // Text to type for 'a' and 'p', a decimal count for 'A' and 'P', an item's text for 'l'. 'H'
    // and 'D' ignore it: they send one key press whatever it holds.
    QString keys;
};
using Steps = QList<Step>;

// Chooses an item of the open drop-down list with the keyboard, as a user does.
void chooseItem(QComboBox& combo, const QString& item)
{
    // Goes through the real popup because setting the combo's index from code does not emit the
    // signals of a user's choice, and setting the index it already has emits nothing. The row that
    // chooses localhost twice depends on this.
    combo.showPopup();
    QAbstractItemView* list = combo.view();
    // The macro returns on failure, but only from this helper; the calling test is marked as
    // failed and not left.
    QTRY_VERIFY(list->isVisible());
    // findText() gives -1 for an unknown item, which makes an invalid index and so leaves the list
    // with no current item.
    list->setCurrentIndex(list->model()->index(combo.findText(item), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
}

// The Delete key as an X11 display sends it: with the character 127.
void sendDelete(QWidget* target)
{
    // Built by hand so that the event carries text as well as a key code; a filter that looks at
    // the character sees 127 here. sendEvent() delivers synchronously and takes no ownership, so
    // an event on the stack is enough.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(target, &press);
}

}  // namespace

// Lets addColumn() and QFETCH carry the list in a QVariant. The macro specialises a Qt template,
// so it has to stand at global scope, outside the unnamed namespace that holds Step.
Q_DECLARE_METATYPE(Steps)

void Form1Test::startState()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    QCOMPARE(w.Caption(), kMainWindowTitle);
    QCOMPARE(w.DefaultCaption, kMainWindowTitle);
    QCOMPARE(w.size(), QSize(322, 307));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w.font().pixelSize(), 11);
    QCOMPARE(w.font().family(), QStringLiteral("Arial"));
    QCOMPARE(w.addr->Text(), QString());
    QCOMPARE(w.cp->Text(), QStringLiteral("27500"));
    QVERIFY(!w.BitBtn1->isEnabled());
    // isHidden() tells a control's own state, so these checks hold whether or not the window is on
    // screen. isVisible() would be false for every child of a window not yet shown.
    QVERIFY(!w.timelim->isHidden());
    QVERIFY(!w.Label2->isHidden());
    QVERIFY(w.fraglim->isHidden());
    QVERIFY(w.mapn->isHidden());
    QVERIFY(w.tot->isHidden());
    QVERIFY(w.Gauge1->isHidden());
    QVERIFY(!w.Timer2->Enabled());
    QCOMPARE(w.Timer2->Interval(), 40);
    QCOMPARE(w.Gauge1->MaxValue(), 200);
    QCOMPARE(w.Gauge1->Progress(), 0);
    QCOMPARE(w.Gauge1->ForeColor, QColor(0, 255, 0));
    QCOMPARE(w.Gauge1->BackColor, QColor(0, 0, 255));
    QCOMPARE(w.SocketOpen, 0);
    QCOMPARE(w.addr->Items().first(), QStringLiteral("localhost"));
    QCOMPARE(w.addr->count(), 4);
    for (TLabel* value : {w.timelim, w.fraglim, w.mapn}) {
        QVERIFY(value->font().bold());
        QCOMPARE(value->fontColour(), QColor(0, 128, 0));
    }
    QCOMPARE(w.Label2->fontColour(), QColor(128, 0, 128));
    QCOMPARE(w.mapn->cursor().shape(), Qt::WhatsThisCursor);
}

void Form1Test::controls_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // width -1: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");

    // The row name serves twice: as the test's data tag and as the object name by which controls()
    // finds the widget. A control renamed in the window must be renamed here too.
    auto row = [](const char* name, const char* parent, QRect g, const char* text,
                  const char* hint) {
        QTest::newRow(name) << QString::fromLatin1(parent) << g << QString::fromLatin1(text)
                            << QString::fromLatin1(hint);
    };
    // Positions are relative to the parent named in the row, not to the window: addr at (24, 16)
    // lies inside GroupBox1, which itself is at (8, 9) in Panel1.
    row("Panel1", "Form1", {0, 0, 321, 307}, "", "");
    row("GroupBox1", "Panel1", {8, 9, 305, 41}, "QuakeWorld Server Address",
        "DoubleClick to Edit List...");
    row("Label1", "GroupBox1", {200, 0, -1, -1}, "Port", "");
    row("addr", "GroupBox1", {24, 16, 169, 22}, "", "Enter adress... Or DoubleClick to Edit List");
    row("cp", "GroupBox1", {200, 16, 41, 22}, "27500", "Enter port...");
    row("BitBtn1", "GroupBox1", {245, 16, 55, 21}, "&Info", "Press for looking...");
    row("BitBtn2", "GroupBox1", {3, 15, 22, 22}, "", "");
    row("Label3", "Panel1", {8, 50, -1, -1}, "Timelimit:", "");
    row("timelim", "Panel1", {54, 50, -1, -1}, "", "Current Timelimit on This Server");
    row("Label5", "Panel1", {96, 50, -1, -1}, "FragLimit:", "");
    row("fraglim", "Panel1", {144, 50, -1, -1}, "", "Current FragLimit on current Server");
    row("Label4", "Panel1", {184, 50, -1, -1}, "Total / Max Players:", "");
    row("tot", "Panel1", {280, 50, -1, -1}, "", "");
    row("StringGrid1", "Panel1", {8, 64, 305, 137}, "", "Informatoin About Players");
    row("Label2", "Panel1", {8, 202, -1, -1}, "", "Server Name");
    row("map", "Panel1", {160, 202, -1, -1}, "Map Name:", "");
    row("mapn", "Panel1", {218, 202, -1, -1}, "", "Current playing Map Name");
    row("StringGrid2", "Panel1", {8, 216, 305, 81}, "", "Information About Server Settings");
    row("Gauge1", "Panel1", {8, 299, 305, 4}, "", "");
    row("Image1", "Panel1", {298, 1, 20, 8}, "", "DoubleClick to see About box...");
}

void Form1Test::controls()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    Form1Fixture f;
    // findChild() searches all descendants, so controls nested in Panel1 or GroupBox1 are found
    // from the form. The parent is then checked separately.
    auto* w = f.form->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    QCOMPARE(w->parentWidget()->objectName(), parent);
    QCOMPARE(w->pos(), geometry.topLeft());
    // For a width of -1 the height is not compared, and the width must equal the text's advance in
    // the widget's own font. A label that starts empty, such as tot, must therefore be 0 wide.
    if (geometry.width() >= 0)
        QCOMPARE(w->size(), geometry.size());
    else
        QCOMPARE(w->width(), QFontMetrics(w->font()).horizontalAdvance(text));
    QCOMPARE(textOf(w), text);
    QCOMPARE(w->toolTip(), hint);
}

void Form1Test::gridsAndMenu()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    // The leading spaces are part of the expected headings; the comparison is exact.
    const QStringList players = {u" UserID"_qs, u"Frags"_qs, u"Time"_qs, u" Ping"_qs,
                                 u" Name"_qs,   u" Skin"_qs, u"Color"_qs};
    const int widths[] = {40, 29, 24, 29, 70, 55, 31};
    QCOMPARE(w.StringGrid1->ColCount(), 7);
    for (int col = 0; col < 7; ++col) {
        QCOMPARE(w.StringGrid1->Cell(col, 0), players[col]);
        QCOMPARE(w.StringGrid1->ColWidth(col), widths[col]);
    }
    QCOMPARE(w.StringGrid2->ColCount(), 2);
    QCOMPARE(w.StringGrid2->Cell(0, 0), QStringLiteral(" Param"));
    QCOMPARE(w.StringGrid2->Cell(1, 0), QStringLiteral(" Value"));
    for (TStringGrid* grid : {w.StringGrid1, w.StringGrid2}) {
        QCOMPARE(grid->RowCount(), 2);
        // Column 0 is the only one whose width is checked in both grids: 40 for the players, 141
        // for the settings.
        QCOMPARE(grid->ColWidth(0), grid == w.StringGrid1 ? 40 : 141);
        QCOMPARE(grid->rowHeight(0), 16);
    }
    // Pairs each object name with its text, in menu order. The names matter beyond this test,
    // since menuCommands() looks the actions up by them.
    QStringList items;
    for (QAction* action : w.PopupMenu1->actions())
        if (!action->isSeparator())
            items << action->objectName() + u'=' + action->text();
    QCOMPARE(items,
             QStringList({u"About1=About"_qs, u"ListEditor1=ListEditor"_qs,
                          u"ServerBrowser1=Server Browser"_qs, u"Join1=Join"_qs,
                          u"QuakeWorldCharacters1=QuakeWorld Characters"_qs, u"Exit1=Exit"_qs}));
}

void Form1Test::addressEntry_data()
{
    // The steps run in order on a new window, whose port field starts at 27500; the other columns
    // are the state after the last step.
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("info");

    QTest::newRow("localhost from the list") << Steps{{'l', u"localhost"_qs}} << u"localhost"_qs
                                             << u"27500"_qs << u"localhost:27500"_qs << true;
    // Five Backspaces empty the port, 1234 is typed, and the second choice puts 27500 back
    // although the address text has not changed.
    QTest::newRow("choosing the same item again restores the port")
        << Steps{{'l', u"localhost"_qs}, {'P', u"5"_qs}, {'p', u"1234"_qs}, {'l', u"localhost"_qs}}
        << u"localhost"_qs << "27500"
        << "localhost:27500" << true;
    // The port emptied by a colon keeps the address in the title, "srv:". Clearing the port field
    // by hand, further down, brings back the window's plain title instead. Info is disabled in
    // both cases.
    QTest::newRow("colon empties the port")
        << Steps{{'a', u"srv:"_qs}} << u"srv:"_qs << u""_qs << u"srv:"_qs << false;
    QTest::newRow("digits after the colon fill the port")
        << Steps{{'a', u"srv:275"_qs}} << u"srv:275"_qs << u"275"_qs << u"srv:275"_qs << true;
    QTest::newRow("host:port typed whole") << Steps{{'a', u"srv:27500"_qs}} << u"srv:27500"_qs
                                           << u"27500"_qs << u"srv:27500"_qs << true;
    // Of "2x:7." the letter, the second colon and the dot are dropped, leaving 27 for the address
    // and the port alike.
    QTest::newRow("after the colon only digits")
        << Steps{{'a', u"srv:2x:7."_qs}} << u"srv:27"_qs << u"27"_qs << u"srv:27"_qs << true;
    // S, the dash, A and the space are lost one by one while the rest goes in, so "Srv-A b.x_1"
    // becomes "rvb.x_1". Dot, underscore and digits are accepted before a colon.
    QTest::newRow("capitals, dash and space rejected")
        << Steps{{'a', u"Srv-A b.x_1"_qs}} << u"rvb.x_1"_qs << u"27500"_qs << u"rvb.x_1:27500"_qs
        << true;
    // Three Backspaces take 9, 9 and the colon from "srv:99"; only the loss of the colon brings
    // the default port back.
    QTest::newRow("removing the colon restores 27500")
        << Steps{{'a', u"srv:99"_qs}, {'A', u"3"_qs}} << u"srv"_qs << u"27500"_qs << u"srv:27500"_qs
        << true;
    QTest::newRow("clearing the address") << Steps{{'a', u"abc"_qs}, {'A', u"3"_qs}} << u""_qs
                                          << u"27500"_qs << kMainWindowTitle << false;
    QTest::newRow("clearing the port") << Steps{{'a', u"abc"_qs}, {'P', u"5"_qs}} << u"abc"_qs
                                       << u""_qs << kMainWindowTitle << false;
    // The title follows the port even without a host, giving ":123", but Info stays disabled until
    // there is an address.
    QTest::newRow("port typed with an empty address")
        << Steps{{'P', u"5"_qs}, {'p', u"123"_qs}} << u""_qs << u"123"_qs << u":123"_qs << false;
    // Two Backspaces turn 27500 into 275, and typing 01 makes it 27501.
    QTest::newRow("port edited after the address")
        << Steps{{'a', u"abc"_qs}, {'P', u"2"_qs}, {'p', u"01"_qs}} << u"abc"_qs << u"27501"_qs
        << u"abc:27501"_qs << true;
    QTest::newRow("port field accepts at most 5") << Steps{{'P', u"5"_qs}, {'p', u"1234567"_qs}}
                                                  << u""_qs << u"12345"_qs << u":12345"_qs << false;
    // The limit of five digits applies to typing in the port field, not to a port copied from the
    // address, so six digits arrive whole.
    QTest::newRow("a longer port from the address is kept whole")
        << Steps{{'a', u"srv:123456"_qs}} << u"srv:123456"_qs << u"123456"_qs << u"srv:123456"_qs
        << true;
    QTest::newRow("a full port field accepts no more")
        << Steps{{'a', u"srv:123456"_qs}, {'p', u"7"_qs}} << u"srv:123456"_qs << u"123456"_qs
        << u"srv:123456"_qs << true;
    QTest::newRow("Delete removes, it is no character")
        << Steps{{'a', u"xsrv"_qs}, {'H', u""_qs}, {'D', u"1"_qs}} << u"srv"_qs << u"27500"_qs
        << u"srv:27500"_qs << true;
}

void Form1Test::addressEntry()
{
    QFETCH(Steps, steps);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, title);
    QFETCH(bool, info);
    Form1Fixture f;
    TForm1& w = *f.form;
    w.show();
    for (const Step& step : steps) {
        // The letters listed act on the combo box's inner line edit, the rest on the port field.
        // For 'l' the target goes unused, because chooseItem() works on the combo box itself.
        const bool inAddress = QByteArray("aAHDl").contains(step.where);
        QLineEdit* target = inAddress ? w.addr->lineEdit() : w.cp;
        if (step.where == 'l')
            chooseItem(*w.addr, step.keys);
        else if (step.where == 'H')
            QTest::keyClick(target, Qt::Key_Home);
        else if (step.where == 'D')
            sendDelete(target);
        else if (step.where == 'A' || step.where == 'P')
            for (int i = 0; i < step.keys.toInt(); ++i)
                QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, step.keys);
    }
    QCOMPARE(w.addr->Text(), address);
    QCOMPARE(w.cp->Text(), port);
    QCOMPARE(w.Caption(), title);
    QCOMPARE(w.BitBtn1->isEnabled(), info);
    // No sequence of steps in the table may raise a dialog, not even those that leave a field
    // empty.
    QVERIFY(f.dialogs.empty());
}

void Form1Test::addressState()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    w.show();
    QTest::keyClicks(w.addr->lineEdit(), u"srv:27500"_qs);
    // With a colon, HostLength counts the host and the colon: "srv:" gives 4.
    QCOMPARE(w.AddressHasPort, 1);
    QCOMPARE(int(w.HostLength), 4);
    // Built from a char pointer, the byte array ends at the first zero byte, so only the text
    // before the terminator is compared.
    QCOMPARE(QByteArray(w.AddressBuffer.data()), QByteArray("srv:27500"));
    QTest::keyClick(w.addr->lineEdit(), Qt::Key_Home);
    // Four Deletes from the start remove "srv:" and leave the former port digits as a host name
    // without a colon. HostLength is then one more than the text: 5 characters give 6.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(w.addr->lineEdit(), Qt::Key_Delete);
    QCOMPARE(w.addr->Text(), QStringLiteral("27500"));
    QCOMPARE(w.AddressHasPort, 0);
    QCOMPARE(int(w.HostLength), 6);
    QCOMPARE(w.Caption(), QStringLiteral("27500:27500"));
}

void Form1Test::rangeCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("fails");
    // Without a colon HostLength is one more than the text, so 254 characters give 255 and pass,
    // while 255 would give 256 and fail. The rows with a colon raise no dialog, even with a host
    // of 300 characters.
    QTest::newRow("254 characters") << QString(254, u'a') << false;
    QTest::newRow("255 characters without a colon") << QString(255, u'a') << true;
    QTest::newRow("255 characters with a colon") << QString(250, u'a') + u":1234"_qs << false;
    // With a colon only the host part is counted: Info refuses a long one.
    QTest::newRow("256 characters with a colon") << QString(250, u'a') + u":12345"_qs << false;
    QTest::newRow("300-character host with a colon") << QString(300, u'a') + u":1"_qs << false;
    QTest::newRow("256 characters without a colon") << QString(256, u'a') << true;
}

void Form1Test::rangeCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, fails);
    Form1Fixture f;
    TForm1& w = *f.form;
    // Sets the whole text at once, so the change handler meets the full length in a single change
    // instead of growing up to it key by key.
    w.addr->setText(address);
    if (!fails) {
        QVERIFY(f.dialogs.empty());
        // A title equal to AddressTitle() shows that the handler went on to update the caption and
        // did not merely stay silent.
        QCOMPARE(w.Caption(), w.AddressTitle());
        return;
    }
    // The count comes first because a failed comparison leaves the test, which keeps the indexing
    // below from reading an empty list.
    QCOMPARE(f.dialogs.size(), std::size_t(1));
    QCOMPARE(f.dialogs[0].type, DialogType::Report);
    QCOMPARE(f.dialogs[0].caption, kApplicationTitle);
    QCOMPARE(f.dialogs[0].text, QStringLiteral("Range check error."));
    // The handler stopped at the check: title and port as before.
    QCOMPARE(w.Caption(), kMainWindowTitle);
    QCOMPARE(w.cp->Text(), QStringLiteral("27500"));
}

void Form1Test::enterNeedsInfoEnabled()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    w.show();
    // With no address Info is disabled, and Enter in either field must then start neither the
    // timer nor a socket.
    QTest::keyClick(w.addr->lineEdit(), Qt::Key_Return);
    QTest::keyClick(w.cp, Qt::Key_Return);
    QVERIFY(!w.Timer2->Enabled());
    QCOMPARE(w.SocketOpen, 0);
    QCOMPARE(w.addr->Text(), QString());

    // The port still holds its default, so an address is all Info needs. Nothing has to answer on
    // that port: the checks look only at the state right after Enter, with the timer running, the
    // socket open and the inputs locked.
    QTest::keyClicks(w.addr->lineEdit(), u"127.0.0.1"_qs);
    QTest::keyClick(w.cp, Qt::Key_Return);
    QVERIFY(w.Timer2->Enabled());
    QCOMPARE(w.SocketOpen, 1);
    QVERIFY(!w.addr->isEnabled());
    QVERIFY(!w.BitBtn1->isEnabled());
    QCOMPARE(w.addr->Text(), QStringLiteral("127.0.0.1"));  // Enter itself is not inserted
}

void Form1Test::menuCommands()
{
    Form1Fixture f;
    TForm1& w = *f.form;
    TForm editor(QStringLiteral("Form2"), QStringLiteral("editor"), 10, 10,
                 BorderStyle::ToolWindow);
    TForm about(QStringLiteral("Form3"), QStringLiteral("about"), 10, 10, BorderStyle::ToolWindow);
    w.ListEditor = &editor;
    w.AboutBox = &about;
    w.show();
    // Finds an action by object name, not by its visible text; an unknown name would give a null
    // pointer.
    auto item = [&](const char* name) {
        return w.PopupMenu1->findChild<QAction*>(QLatin1String(name));
    };
    item("ListEditor1")->trigger();
    QVERIFY(editor.isVisible());
    // Hidden again between the triggers, since otherwise the next visibility check would pass on
    // the strength of the previous command.
    editor.hide();
    // The point (150, 5) lies in the group box itself: the fields start at y 15 or lower, and the
    // Port label starts at x 200.
    QTest::mouseDClick(w.GroupBox1, Qt::LeftButton, {}, QPoint(150, 5));
    QVERIFY(editor.isVisible());
    editor.hide();
    w.BitBtn2->click();
    QVERIFY(editor.isVisible());
    item("About1")->trigger();
    QVERIFY(about.isVisible());
    about.hide();
    QTest::mouseDClick(w.Image1, Qt::LeftButton);
    QVERIFY(about.isVisible());
    QWidget browser;
    w.ServerBrowser = &browser;
    item("ServerBrowser1")->trigger();
    QVERIFY(browser.isVisible());
    // Join hands the fields' server on, and nothing while Info could not ask.
    QStringList joined;
    // Records the address handed over instead of starting anything.
    w.JoinGame = [&](const QString& address) { joined << address; };
    w.addr->setText(QStringLiteral("127.0.0.1"));
    w.cp->setText(QStringLiteral("27501"));
    item("Join1")->trigger();
    // This address brings its own port, so Join must pass "host:28000" on as it is, without
    // appending a second port.
    w.addr->setText(QStringLiteral("host:28000"));
    item("Join1")->trigger();
    // An empty address disables Info, so this third Join must add nothing; the list compared below
    // has two entries.
    w.addr->setText(QString());
    item("Join1")->trigger();
    QCOMPARE(joined, QStringList({u"127.0.0.1:27501"_qs, u"host:28000"_qs}));
    item("Exit1")->trigger();
    QVERIFY(!w.isVisible());
    QVERIFY(!w.UDPClient1);  // the close handler destroyed the client
}

// How the user asks for a menu on a control.
enum class MenuRequest { MenuKey, ShiftF10, PlatformKeyboardEvent, RightClick };
Q_DECLARE_METATYPE(MenuRequest)

void Form1Test::menuFromTheKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<MenuRequest>("request");
    QTest::addColumn<bool>("windowMenu");  // the window's menu, not the control's own
    QTest::newRow("Menu key in the address field") << "addr" << MenuRequest::MenuKey << true;
    QTest::newRow("Shift+F10 in the address field") << "addr" << MenuRequest::ShiftF10 << true;
    // The X platform sends a context menu event of its own for the Menu key.
    QTest::newRow("the platform's Menu key event in the address field")
        << "addr" << MenuRequest::PlatformKeyboardEvent << true;
    QTest::newRow("Menu key in the port field") << "cp" << MenuRequest::MenuKey << true;
    QTest::newRow("Shift+F10 in the port field") << "cp" << MenuRequest::ShiftF10 << true;
    QTest::newRow("Shift+F10 in the players grid")
        << "StringGrid1" << MenuRequest::ShiftF10 << true;
    QTest::newRow("Menu key on the window") << "Form1" << MenuRequest::MenuKey << true;
    // The one row that expects the control's own menu: a mouse request in a text field keeps the
    // editing menu, while keyboard requests there open the window's menu.
    QTest::newRow("right click in the address field: its edit menu")
        << "addr" << MenuRequest::RightClick << false;
    QTest::newRow("right click on the window") << "Panel1" << MenuRequest::RightClick << true;
}

void Form1Test::menuFromTheKeyboard()
{
    QFETCH(QString, control);
    QFETCH(MenuRequest, request);
    QFETCH(bool, windowMenu);
    Form1Fixture f;
    TForm1& w = *f.form;
    w.show();
    w.activateWindow();
    // Keyboard focus takes effect only in an active window, so setFocus() below depends on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The combo box's inner line edit is what receives typing, so "addr" maps to that. The window
    // needs a case of its own because findChild() searches descendants and never returns the
    // object it is called on.
    QWidget* target = control == u"addr"_qs       ? w.addr->lineEdit()
                      : control == w.objectName() ? static_cast<QWidget*>(&w)
                                                  : w.findChild<QWidget*>(control);
    QVERIFY(target);
    target->setFocus();
    const QPoint at = target->rect().center();
    switch (request) {
    case MenuRequest::MenuKey: QTest::keyClick(target, Qt::Key_Menu); break;
    case MenuRequest::ShiftF10: QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier); break;
    case MenuRequest::PlatformKeyboardEvent:
    case MenuRequest::RightClick: {
        // The two requests send the same kind of event and differ only in its reason, so the
        // reason alone must decide which menu opens.
        const auto reason = request == MenuRequest::RightClick ? QContextMenuEvent::Mouse
                                                               : QContextMenuEvent::Keyboard;
        QContextMenuEvent event(reason, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        break;
    }
    }
    // This line is reached only if the menu opens without running an event loop of its own; one
    // that blocked would hold up the key press or event sent above.
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    QWidget* popup = QApplication::activePopupWidget();
    // Compares identity, not contents: the popup must be the window's own menu object, or must not
    // be.
    QCOMPARE(popup == w.PopupMenu1, windowMenu);
    if (windowMenu) {
        QStringList items;
        for (const QAction* action : w.PopupMenu1->actions())
            if (!action->isSeparator() && action->isVisible() && action->isEnabled())
                items << action->text();
        QCOMPARE(items, QStringList({u"About"_qs, u"ListEditor"_qs, u"Server Browser"_qs,
                                     u"Join"_qs, u"QuakeWorld Characters"_qs, u"Exit"_qs}));
    }
    // A popup left open would still be the active one when the next row looks for its menu.
    popup->close();
}

void Form1Test::windowAppearsBesideAListThatIsNoFile_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<QString>("warning");
    for (const QString& thing : OddFiles::notRegular())
        QTest::newRow(qPrintable(thing)) << thing << u"adrlist.txt is not a regular file"_qs;
    // Refused for its size, not its kind: 1,073,741,824 bytes is 1024 MiB, 64 times the limit
    // named in the warning.
    QTest::newRow("sparse 1 GB") << "sparse 1 GB"
                                 << u"adrlist.txt is larger than 16 MiB (1,073,741,824 bytes)"_qs;
}

// The window opens with its design-time list and one warning; what stands
// in the list's place is neither read nor written.
void Form1Test::windowAppearsBesideAListThatIsNoFile()
{
    QFETCH(QString, thing);
    QFETCH(QString, warning);
    WorkFolder folder;
    // The odd thing must be in place before the window is constructed, and the work folder must
    // exist before that. This is why the test builds TForm1 itself and uses no Form1Fixture.
    OddFiles::putInstead(u"adrlist.txt"_qs, thing);
    // Taken before the window exists and compared again at the end, so a start that replaced or
    // removed the thing would show up as a different kind.
    const QString kind = OddFiles::kindOf(u"adrlist.txt"_qs);
    const Deadline deadline(Deadline::kGenerous, "the main window beside a list that is no file");
    TForm1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Compares the whole list of dialogs, so a second warning fails the test just as a missing one
    // does.
    QCOMPARE(folder.dialogTexts(), QStringList{warning});
    QCOMPARE(folder.dialogs[0].type, DialogType::Warning);
    QCOMPARE(w.addr->Items(),
             (QStringList{u"localhost"_qs, u"quake.se"_qs, u"qw.foppa.dk"_qs, u"troopers.fi"_qs}));
    QCOMPARE(OddFiles::kindOf(u"adrlist.txt"_qs), kind);
}

// Supplies main() with a QApplication, which widgets need before they can be created. The include
// after it is required because a Q_OBJECT class defined in a .cpp file needs its generated code
// compiled into the same file.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
