// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "Unit2info/TForm2.h"

#include "Unit2info/AddressListCombo.h"
#include "core/AddressListFile.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TPanel.h"
#include "platform/TStatusBar.h"

#include <QLocale>

namespace {

// Edits the saved address list through one combo box and keeps the main window's box in step with
// it. A change of the field's text decides whether the two buttons are enabled. Each button's
// handler changes the combo box's items, writes all of them to the list file and then has the main
// window's box read that file again, so the order of change, write and reload matters.
QString listFile() { return QString::fromLatin1(kAddressListFile); }

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// Letter case is compared by the user's locale: in a Turkish one "I" pairs
// with dotless "ı", not with "i".
int indexIgnoringCase(const QStringList& entries, const QString& text)
{
    // The first match from the top wins, so of two entries that differ only in letter case the
    // earlier one is found. With no match the result is -1, which is no valid index.
    const QLocale locale;
    const QString wanted = locale.toLower(text);
    for (int i = 0; i < entries.size(); ++i)
        if (locale.toLower(entries[i]) == wanted)
            return i;
    return -1;
}

}  // namespace

TForm2::TForm2(TComboBox& mainAddr)
    : TForm(QStringLiteral("Form2"), QStringLiteral("Address List Editor"), 250, 78,
            BorderStyle::ToolWindow),
      mainAddr_(mainAddr)
{
    // The window was drawn with a Cyrillic character set; Qt's fonts are
    // Unicode, so the face and the height are all that carry over.
    setFont(Fonts::font(QStringLiteral("Arial"), 11));
    // The handlers and FormCreate use the control pointers, so the controls must exist before
    // either of the next two steps.
    createControls();
    connectHandlers();
    ErrorReport::guard([this] { FormCreate(); });
}

void TForm2::createControls()
{
    Panel1 = new TPanel(this, QStringLiteral("Panel1"), 0, 0, 250, 78, true);
    ComboBox1 = new TComboBox(Panel1, QStringLiteral("ComboBox1"), 8, 8, 233, 22, false);
    ComboBox1->setToolTip(QStringLiteral("Select Item Or Enter It Manualy"));
    ComboBox1->setItemHeight(14);
    ComboBox1->setAccessibleName(QStringLiteral("Server Address"));
    Button1 = new TBitBtn(Panel1, QStringLiteral("Button1"), 8, 32, 113, 25,
                          QStringLiteral("Add to List"));
    // Both buttons start disabled and stay so until ComboBox1Change finds text in the field.
    Button1->setEnabled(false);
    Button2 = new TBitBtn(Panel1, QStringLiteral("Button2"), 128, 32, 113, 25,
                          QStringLiteral("Delete Selected Item"));
    Button2->setEnabled(false);
    StatusBar1 = new TStatusBar(Panel1, QStringLiteral("StatusBar1"), 1, 58, 248, 19);
}

void TForm2::connectHandlers()
{
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    ComboBox1->OnKeyPress = [this](char& key) { ComboBox1KeyPress(key); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
}

void TForm2::FormCreate() { ComboBox1->setItems(readAddressList(listFile())); }

void TForm2::ComboBox1Change()
{
    const QString text = ComboBox1->Text();
    // When the field is emptied the status bar keeps its last message; only the buttons change.
    if (!text.isEmpty())
        StatusBar1->setSimpleText(QStringLiteral("Add Or Delete ") + quoted(text));
    Button1->setEnabled(!text.isEmpty());
    Button2->setEnabled(!text.isEmpty());
}

void TForm2::ComboBox1KeyPress(char& key)
{
    // The key comes by reference, so overwriting it changes what the caller goes on with: a
    // character that isAddressKey refuses is turned into Escape.
    if (!isAddressKey(key))
        key = KeyCode::Escape;
}

void TForm2::Button1Click()
{
    const QString text = ComboBox1->Text();
    ComboBox1->addItem(text);
    // The file must be written before the reload, which reads it back; the other way round the
    // main window would show the list without the new address.
    writeAddressList(listFile(), ComboBox1->Items());
    reloadMainList();
    StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Added..."));
}

void TForm2::addAddress(const QString& address)
{
    // Button1Click takes the address from the field, so the field is set first. The handler is
    // called directly, whatever the button's enabled state.
    ComboBox1->setText(address);
    Button1Click();
}

void TForm2::Button2Click()
{
    const QString text = ComboBox1->Text();
    if (text.isEmpty())
        return;
    // The text need not match in case: "HOST.example" finds the entry "host.example". Positions
    // count from 0, so the top entry is reported as position 0.
    const int position = indexIgnoringCase(ComboBox1->Items(), text);
    if (position < 0) {
        StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Not Found in List"));
        return;
    }
    StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Found at Position ")
                              + QString::number(position) + QStringLiteral(" &Deleted"));
    ComboBox1->deleteItem(position);
    writeAddressList(listFile(), ComboBox1->Items());
    reloadMainList();
}

void TForm2::FormKeyPress(char& key)
{
    if (key == KeyCode::Escape)
        close();
}

// Reads the file rather than copying ComboBox1's items, so the main window shows what the file
// really holds.
void TForm2::reloadMainList() { mainAddr_.setItems(readAddressList(listFile())); }
