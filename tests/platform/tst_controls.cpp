// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The widget stand-ins: the semantics the windows rely on.
#include "core/Checked.h"
#include "core/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/KeyPress.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

// Drives the controls as a user would, with key clicks, mouse presses and pastes, and compares
// what the handlers saw with what the control then holds. Most tests hang a recording lambda on
// OnChange or OnKeyPress and check the whole record at the end, so an event that is missing,
// doubled or out of order fails. The later tests cover the helpers behind the controls: error
// reports, checked integers and the code page.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void labelMnemonics_data();
    void labelMnemonics();
    void labelSizesToCaption();
    void editChangeEvent();
    void keyReplacedByEscapeIsNotInserted();
    void comboSortsWithoutCase();
    void comboReloadKeepsText();
    void comboChangeOnChoosingAnItem();
    void comboEscapeClosesOpenList();
    void comboKeysWhileTheListIsOpen();
    void comboFiltersKeysOnceOnEitherPath();
    void editingKeysAreNoCharacters_data();
    void editingKeysAreNoCharacters();
    void pasteEndsAtTheFirstLineEnd();
    void pressedGlyphShowsWhileHeldDown();
    void gridKeepsCellsApartFromRowCount();
    void serverTextInTheGamesReading();
    void reportPeriodRule_data();
    void reportPeriodRule();
    void guardShowsWhatAHandlerThrows();
    void checkedIntegers();
    void codePageRoundTrip();
};

void ControlsTest::labelMnemonics_data()
{
    // Each row gives the raw caption, the text left after the ampersand rule, and the index of the
    // underlined character in that text, or -1 for none.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("underlined");
    QTest::newRow("plain") << "Map Name:"
                           << "Map Name:" << -1;
    QTest::newRow("marked letter") << "&Deleted"
                                   << "Deleted" << 0;
    QTest::newRow("double ampersand") << "Tom && Jerry"
                                      << "Tom & Jerry" << -1;
    // Both single ampersands vanish from the text, but only the first underlines: b stands at
    // index 1 of "abc".
    QTest::newRow("first mark wins") << "a&b&c"
                                     << "abc" << 1;
    // An ampersand with no letter after it is dropped and marks nothing.
    QTest::newRow("trailing ampersand") << "x&"
                                        << "x&" << -1;
    QTest::newRow("markup stays text") << "<b>bold</b> <img src=x>"
                                       << "<b>bold</b> <img src=x>" << -1;
    QTest::newRow("spaces kept") << "  two  spaces "
                                 << "  two  spaces " << -1;
}

void ControlsTest::labelMnemonics()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(int, underlined);
    QWidget parent;
    TLabel label(&parent, QStringLiteral("L"), 0, 0, caption);
    // Caption() gives back the raw text with its ampersands; only displayText() applies the rule.
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.displayText(), shown);
    QCOMPARE(label.underlinedIndex(), underlined);
}

void ControlsTest::labelSizesToCaption()
{
    QWidget parent;
    TLabel label(&parent, QStringLiteral("L"), 5, 7);
    QCOMPARE(label.width(), 0);
    label.setCaption(QStringLiteral("&Wide caption"));
    QCOMPARE(label.pos(), QPoint(5, 7));
    // The width is measured on the shown text, so the ampersand must not add to it.
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance(u"Wide caption"_qs));
    QFont big = label.font();
    // A new font must resize the label by itself, without another setCaption().
    big.setPixelSize(27);
    label.setLabelFont(big);
    QCOMPARE(label.height(), QFontMetrics(big).height());
}

void ControlsTest::editChangeEvent()
{
    QWidget parent;
    TEdit edit(&parent, QStringLiteral("cp"), 0, 0, 40, 20);
    QStringList seen;
    edit.OnChange = [&] { seen << edit.Text(); };
    edit.setText(QStringLiteral("27500"));
    edit.setText(QStringLiteral("27500"));  // the same text raises nothing
    parent.show();
    // Typing raises the same event as setText(), so the record holds one entry for each real
    // change: "27500", then "2750".
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(seen, QStringList({u"27500"_qs, u"2750"_qs}));
}

void ControlsTest::keyReplacedByEscapeIsNotInserted()
{
    QWidget parent;
    TEdit edit(&parent, QStringLiteral("e"), 0, 0, 40, 20);
    QByteArray keys;
    // The handler gets the key by reference and may replace it. Writing 27, the Escape character,
    // makes the control drop the key.
    edit.OnKeyPress = [&](char& key) {
        keys += key;
        if (key == 'x' || key == 13)
            key = 27;
    };
    parent.show();
    QTest::keyClicks(&edit, u"axb"_qs);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // The x and the Enter were dropped, so the field held "ab" until Backspace, which the handler
    // let through, removed the b. The record still has all five keys, as the handler sees each
    // before the decision.
    QCOMPARE(edit.text(), QStringLiteral("a"));
    QCOMPARE(keys, QByteArray("axb\r\b"));
}

void ControlsTest::comboSortsWithoutCase()
{
    QWidget parent;
    TComboBox sorted(&parent, QStringLiteral("s"), 0, 0, 100, 20, true);
    sorted.setItems({u"zeta"_qs, u"Alpha"_qs, u"beta"_qs, u"alpha2"_qs, u"Beta"_qs});
    // Entries that differ only in case keep the order in which they were given, so "beta" stays
    // before "Beta".
    QCOMPARE(sorted.Items(),
             QStringList({u"Alpha"_qs, u"alpha2"_qs, u"beta"_qs, u"Beta"_qs, u"zeta"_qs}));
    sorted.addItem(QStringLiteral("Gamma"));
    // Index 4 follows Alpha, alpha2, beta and Beta and comes before zeta: addItem() inserts in
    // sorted order too.
    QCOMPARE(sorted.Items().indexOf(u"Gamma"_qs), 4);

    TComboBox plain(&parent, QStringLiteral("p"), 0, 0, 100, 20, false);
    plain.setItems({u"zeta"_qs, u"Alpha"_qs});
    plain.setItemHeight(14);
    QStyleOptionViewItem option;
    option.initFrom(plain.view());
    const QModelIndex first = plain.view()->model()->index(0, 0);
    // The height is asked of the delegate, because that is where the list view gets the size of a
    // row.
    QCOMPARE(plain.view()->itemDelegateForIndex(first)->sizeHint(option, first).height(), 14);
    plain.addItem(QStringLiteral("beta"));
    QCOMPARE(plain.Items(), QStringList({u"zeta"_qs, u"Alpha"_qs, u"beta"_qs}));
}

void ControlsTest::comboReloadKeepsText()
{
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, true);
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    combo.setText(QStringLiteral("typed"));
    QCOMPARE(changes, 1);
    combo.setItems({u"b"_qs, u"a"_qs});
    // Index 0 counts in the sorted list, a then b, so this removes "a" although "b" was given
    // first.
    combo.deleteItem(0);
    QCOMPARE(combo.Text(), QStringLiteral("typed"));
    QCOMPARE(combo.Items(), QStringList{u"b"_qs});
    // Still the one change from setText(): neither loading nor deleting items may touch the typed
    // text or raise OnChange.
    QCOMPARE(changes, 1);
}

namespace {

// Picks an entry the way a user does: opens the list, waits until it shows, moves the highlight
// and presses Enter. Setting the index on the view moves only the highlight; the Enter makes the
// choice.
void chooseWithKeyboard(TComboBox& combo, int index)
{
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    combo.view()->setCurrentIndex(combo.view()->model()->index(index, 0));
    QTest::keyClick(combo.view(), Qt::Key_Return);
}

}  // namespace

void ControlsTest::comboChangeOnChoosingAnItem()
{
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, true);
    combo.setItems({u"one"_qs, u"two"_qs});
    QStringList seen;
    combo.OnChange = [&] { seen << combo.Text(); };
    parent.show();
    chooseWithKeyboard(combo, 1);
    QTest::keyClicks(combo.lineEdit(), u"x"_qs);
    combo.setCurrentIndex(0);  // the program moving the selection is no choice
    combo.setText(QStringLiteral("two"));
    chooseWithKeyboard(combo, 1);  // the same text chosen again
    // In order: "two" chosen, the x typed after it, "two" set by setText(), and "two" chosen
    // again. setCurrentIndex(0) left no entry, while the repeated choice did, although the text
    // stayed the same.
    QCOMPARE(seen, QStringList({u"two"_qs, u"twox"_qs, u"two"_qs, u"two"_qs}));
}

void ControlsTest::comboKeysWhileTheListIsOpen()
{
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, true);
    combo.setItems({u"one"_qs, u"two"_qs});
    QByteArray seen;
    // Rejects Q and Enter, so the test can tell an Enter that chooses in the open list from one
    // that reaches this handler.
    combo.OnKeyPress = [&](char& key) {
        seen += key;
        if (key == 'Q' || key == 13)
            key = 27;
    };
    parent.show();
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    QTest::keyClick(combo.view(), Qt::Key_Down);  // no character: the list moves
    // Characters typed at the open list go into the edit field and leave the list open.
    QTest::keyClicks(combo.view(), u"ab"_qs);
    QVERIFY(combo.view()->isVisible());
    QCOMPARE(combo.Text(), QStringLiteral("ab"));
    // The handler turns Q into Escape, and with the list open that closes it.
    QTest::keyClicks(combo.view(), u"Q"_qs);
    QTRY_VERIFY(!combo.view()->isVisible());
    int changes = 0;
    // Attached only now, so the typing above is not counted and the choice below has to give
    // exactly one change.
    combo.OnChange = [&] { ++changes; };
    // Were this Enter passed to the handler, it would turn into Escape and close the list without
    // choosing "two".
    chooseWithKeyboard(combo, 1);  // Enter only chooses
    QTRY_VERIFY(!combo.view()->isVisible());
    QCOMPARE(combo.Text(), QStringLiteral("two"));
    QCOMPARE(changes, 1);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    // One carriage return only, from the Enter with the list closed. Neither Down nor the Enter
    // that chose an item shows up here.
    QCOMPARE(seen, QByteArray("abQ\r"));
}

void ControlsTest::comboEscapeClosesOpenList()
{
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, true);
    combo.setItems({u"one"_qs, u"two"_qs});
    combo.OnKeyPress = [](char& key) {
        if (key != 'o')
            key = 27;
    };
    parent.show();
    combo.showPopup();
    QTRY_VERIFY(combo.view()->isVisible());
    QKeyEvent rejected(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    // Hands the key straight to the edit field while the list is open. sendEvent() works at once
    // and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(combo.lineEdit(), &rejected);
    QTRY_VERIFY(!combo.view()->isVisible());
    // With the list closed, a rejected key is simply dropped: of o, Q, o the field keeps "oo".
    QTest::keyClicks(combo.lineEdit(), u"oQo"_qs);
    QCOMPARE(combo.Text(), QStringLiteral("oo"));
}

void ControlsTest::comboFiltersKeysOnceOnEitherPath()
{
    // On a real display the box itself has the keyboard focus and hands
    // keys on to its edit field; tests often type into the field directly.
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, true);
    QByteArray seen;
    combo.OnKeyPress = [&](char& key) {
        seen += key;
        if (key == 'Q')
            key = 27;
    };
    parent.show();
    // First path: the keys go to the box. The second, further down, sends them to the edit field.
    QTest::keyClicks(&combo, u"aQb"_qs);
    QTest::keyClick(&combo, Qt::Key_Return);
    QTest::keyClicks(combo.lineEdit(), u"cQ"_qs);
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    QCOMPARE(combo.Text(), QStringLiteral("abc"));
    // A key sent to the box must not be filtered again when the field receives it; a second pass
    // would record "aaQQbb" for the first three keys.
    QCOMPARE(seen, QByteArray("aQb\rcQ\r"));
}

void ControlsTest::editingKeysAreNoCharacters_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The text is what the key event carries. Delete, Tab and Ctrl+V carry a control character, so
    // the text alone cannot decide whether a key counts as typed.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reachesHandler");
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a" << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "\b" << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r" << true;
    QTest::newRow("Delete as X11 sends it")
        << int(Qt::Key_Delete) << int(Qt::NoModifier) << "\x7f" << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "\t" << false;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "\t" << false;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16" << false;
    // AltGr can arrive as Ctrl and Alt together. Ctrl alone keeps a key from the handler, but this
    // pair must let the character through.
    QTest::newRow("AltGr letter") << int(Qt::Key_At) << int(Qt::ControlModifier | Qt::AltModifier)
                                  << "@" << true;
}

void ControlsTest::editingKeysAreNoCharacters()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, reachesHandler);
    int calls = 0;
    const KeyPressHandler handler = [&](char&) { ++calls; };
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    const KeyVerdict verdict = runKeyPress(handler, event);
    QCOMPARE(calls, reachesHandler ? 1 : 0);
    // NoHandler has to be returned exactly when the handler was not called, so a caller can tell a
    // key that was passed over from one that was accepted.
    QCOMPARE(verdict == KeyVerdict::NoHandler, !reachesHandler);
}

void ControlsTest::pasteEndsAtTheFirstLineEnd()
{
    QWidget parent;
    TComboBox combo(&parent, QStringLiteral("c"), 0, 0, 100, 20, false);
    TEdit edit(&parent, QStringLiteral("e"), 0, 30, 100, 20);
    QStringList comboSeen, editSeen;
    combo.OnChange = [&] { comboSeen << combo.Text(); };
    edit.OnChange = [&] { editSeen << edit.Text(); };
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted.host\r\nsecond"));
    combo.lineEdit()->paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("275\n00"));
    edit.paste();
    // A zero character ends the text as a line end does: of "ab", zero, "c" only "ab" is kept. It
    // is joined from parts to get the zero inside the string.
    QGuiApplication::clipboard()->setText(QString(QStringLiteral("ab")) + QChar(0) + u"c"_qs);
    // Selecting first makes the paste replace "275", and the record below shows this as one
    // change, with no empty text in between.
    edit.selectAll();
    edit.paste();
    QCOMPARE(comboSeen, QStringList{u"pasted.host"_qs});
    QCOMPARE(editSeen, QStringList({u"275"_qs, u"ab"_qs}));
}

void ControlsTest::pressedGlyphShowsWhileHeldDown()
{
    QWidget parent;
    TBitBtn button(&parent, QStringLiteral("b"), 0, 0, 30, 30, QString());
    QImage strip(48, 16, QImage::Format_ARGB32);
    // Three squares of 16 pixels in the hues 0, 100 and 200, so one sampled pixel tells which
    // glyph is shown. Their centres lie at x = 8, 24 and 40.
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                strip.setPixelColor(i * 16 + x, y, QColor::fromHsv(i * 100, 255, 255));
    button.setGlyph(QPixmap::fromImage(strip), 3);
    auto shown = [&](QIcon::Mode mode) {
        return button.icon().pixmap(16, 16, mode).toImage().pixelColor(8, 8);
    };
    parent.show();
    QCOMPARE(shown(QIcon::Normal), strip.pixelColor(8, 8));
    QCOMPARE(shown(QIcon::Disabled), strip.pixelColor(24, 8));
    QTest::mousePress(&button, Qt::LeftButton);
    // While the button is held down, its normal icon is the third glyph; the release has to bring
    // the first one back.
    QCOMPARE(shown(QIcon::Normal), strip.pixelColor(40, 8));
    QTest::mouseRelease(&button, Qt::LeftButton);
    QCOMPARE(shown(QIcon::Normal), strip.pixelColor(8, 8));
}

void ControlsTest::gridKeepsCellsApartFromRowCount()
{
    QWidget parent;
    TStringGrid grid(&parent, QStringLiteral("g"), 0, 0, 100, 100, 2, 2);
    grid.setCell(0, 0, QStringLiteral(" Param"));
    // Column first, then row. Row 3 lies beyond the two rows of the grid, and the text is stored
    // all the same.
    grid.setCell(1, 3, QStringLiteral("below"));
    QCOMPARE(grid.RowCount(), 2);
    // The grid counts the header as row 0, while the model holds only the rows below it.
    QCOMPARE(grid.model()->rowCount(), 1);
    QCOMPARE(grid.Cell(1, 3), QStringLiteral("below"));
    grid.setRowCount(4);
    // The model takes row first and has no header row, so grid row 3 in column 1 is index(2, 1).
    QCOMPARE(grid.model()->data(grid.model()->index(2, 1)).toString(), QStringLiteral("below"));
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" Param"));
    grid.setRowCount(2);
    QCOMPARE(grid.Cell(1, 3), QStringLiteral("below"));  // hidden, not forgotten
    // Clears while row 3 is hidden; growing the grid again must not bring "below" back, and the
    // header stays.
    grid.clearBelowHeader();
    grid.setRowCount(4);
    QCOMPARE(grid.Cell(1, 3), QString());
    QCOMPARE(grid.Cell(0, 0), QStringLiteral(" Param"));
    QCOMPARE(grid.Cell(5, 0), QString());  // outside the columns
    QCOMPARE(grid.rowHeight(0), 16);
}

void ControlsTest::serverTextInTheGamesReading()
{
    QWidget parent;
    // Gold brackets around "&a": the mnemonic rule applies to what is shown.
    const QString caption = CodePage::toUnicode("\x90&\xe1\x91");
    TLabel label(&parent, QStringLiteral("L"), 0, 0, caption);
    label.setTextReading(TextReading::QuakeWorld);
    QCOMPARE(label.Caption(), caption);
    QCOMPARE(label.displayText(), QStringLiteral("[a]"));
    QCOMPARE(label.underlinedIndex(), 1);
    QCOMPARE(label.width(), QFontMetrics(label.font()).horizontalAdvance(u"[a]"_qs));
    // The byte 0xc1 shows as A in the game's reading and as an accented A in the code page. The
    // doubled ampersand becomes one in both.
    label.setCaption(CodePage::toUnicode("\xc1&&"));
    QCOMPARE(label.displayText(), QStringLiteral("A&"));
    label.setTextReading(TextReading::CodePage);
    QCOMPARE(label.displayText(), QStringLiteral("\u00c1&"));

    TStringGrid grid(&parent, QStringLiteral("G"), 0, 0, 100, 50, 2, 3);
    grid.setCell(0, 0, QStringLiteral("\u00c1 Key"));
    grid.setCell(1, 2, CodePage::toUnicode("\xc1\x05"));
    grid.setBodyReading(TextReading::QuakeWorld);
    QCOMPARE(grid.shownCell(0, 0), QStringLiteral("\u00c1 Key"));  // the header is fixed text
    QCOMPARE(grid.shownCell(1, 2), QStringLiteral("A\u2022"));
    // The reading changes only what is shown; Cell() still returns the stored text, so switching
    // back loses nothing.
    QCOMPARE(grid.Cell(1, 2), CodePage::toUnicode("\xc1\x05"));
    QCOMPARE(grid.model()->data(grid.model()->index(1, 1)).toString(), QStringLiteral("A\u2022"));
    grid.setBodyReading(TextReading::CodePage);
    QCOMPARE(grid.shownCell(1, 2), CodePage::toUnicode("\xc1\x05"));
}

void ControlsTest::reportPeriodRule_data()
{
    // The rows follow character order: a period is added when the last character sorts after the
    // period itself, code 0x2E. A slash, 0x2F, gets one, while a closing parenthesis, 0x29, does
    // not. An empty message stays empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Range check error"
                            << "Range check error.";
    QTest::newRow("closing parenthesis") << "Cannot open (x)"
                                         << "Cannot open (x)";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("quote") << "port 'x'"
                           << "port 'x'";
    QTest::newRow("conversion error") << "'' is not a valid integer value"
                                      << "'' is not a valid integer value.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("slash sorts after the period") << "a/"
                                                  << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void ControlsTest::reportPeriodRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorReport::withPeriod(message), shown);
}

void ControlsTest::guardShowsWhatAHandlerThrows()
{
    std::vector<DialogRecord> shown;
    // Collects the dialogs in a list in place of showing them, so no window waits for an answer.
    Dialogs::setPresenter([&](const DialogRecord& r) { shown.push_back(r); });
    ErrorReport::setApplicationTitle(QStringLiteral("App Title"));
    bool after = false;
    ErrorReport::guard([&] {
        // The throw skips the next line and must not leave guard(), or the test would end here.
        throw EFCreateError(QStringLiteral("adrlist.txt"));
        after = true;
    });
    ErrorReport::guard([] { throw EIntOverflow(); });
    // A handler that returns normally reports nothing, so the count below stays at two.
    ErrorReport::guard([] {});
    // The presenter refers to the local list, so it is removed before the first check: a failing
    // check returns at once and would leave it behind for later tests.
    Dialogs::setPresenter({});
    QVERIFY(!after);
    QCOMPARE(shown.size(), std::size_t(2));
    QCOMPARE(shown[0].type, DialogType::Report);
    QCOMPARE(shown[0].caption, QStringLiteral("App Title"));
    QCOMPARE(shown[0].text, QStringLiteral("Cannot create file adrlist.txt."));
    QCOMPARE(shown[1].text, QStringLiteral("Integer overflow."));
    QCOMPARE(Dialogs::captionFor(DialogType::Error), QStringLiteral("Error"));
    QCOMPARE(Dialogs::captionFor(DialogType::Warning), QStringLiteral("Warning"));
}

void ControlsTest::checkedIntegers()
{
    Checked<std::uint8_t> narrow;
    narrow = 255;
    QCOMPARE(int(narrow), 255);
    // A value outside 0 to 255 throws instead of wrapping; 256 would otherwise turn into 0 and -1
    // into 255.
    QVERIFY_THROWS_EXCEPTION(ERangeError, narrow = 256);
    QVERIFY_THROWS_EXCEPTION(ERangeError, narrow = -1);
    QCOMPARE(int(narrow), 255);  // a failed store changes nothing
    // The largest int is still a valid sum; one more has to throw.
    QCOMPARE(checkedAdd(2147483646, 1), 2147483647);
    QVERIFY_THROWS_EXCEPTION(EIntOverflow, checkedAdd(2147483647, 1));
}

void ControlsTest::codePageRoundTrip()
{
    std::string all;
    // Starts at 1, so the character for a byte stands at index byte - 1 in the checks below.
    for (int byte = 1; byte < 256; ++byte)
        all += char(byte);
    const QString text = CodePage::toUnicode(all);
    QCOMPARE(text.size(), qsizetype(255));
    QCOMPARE(text[0x80 - 1], QChar(0x20AC));  // the euro sign
    QCOMPARE(text[0xE9 - 1], QChar(0xE9));
    QCOMPARE(text[0x81 - 1], QChar(0x81));  // undefined in 1252, kept
    // The way back restores all 255 bytes only if no two of them share a character, and that
    // includes the undefined ones.
    QCOMPARE(CodePage::fromUnicode(text), QByteArray::fromStdString(all));
    // A character that the code page lacks becomes one question mark.
    QCOMPARE(CodePage::fromUnicode(QStringLiteral("a\u4e2d")), QByteArray("a?"));
}

QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
