// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "listeditor/TForm2.h"

#include "core/AddressListFile.h"
#include "listeditor/AddressListCombo.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TPanel.h"
#include "platform/TStatusBar.h"
#include "strings/FileMessages.h"

#include <QLocale>

namespace {

QString listFile() { return QString::fromLatin1(kAddressListFile); }

QString quoted(const QString& text) { return u'"' + text + u'"'; }

// Letter case is compared by the user's locale: in a Turkish one "I" pairs
// with dotless "ı", not with "i".
int indexIgnoringCase(const QStringList& entries, const QString& text)
{
    // Returns the first match, counted from 0, or -1. With entries "localhost" and "quake.se", the
    // text "QUAKE.SE" gives 1 in an English locale.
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
    // The order matters: connectHandlers and FormCreate both use the controls made here.
    // FormCreate can raise a read error, so it runs under the guard.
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
                          QStringLiteral("&Add to List"));
    // Both buttons wait for text in the field; ComboBox1Change turns them on and off.
    Button1->setEnabled(false);
    Button2 = new TBitBtn(Panel1, QStringLiteral("Button2"), 128, 32, 113, 25,
                          QStringLiteral("&Delete Selected Item"));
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

void TForm2::FormCreate()
{
    const AddressListRead list = readAddressList(listFile());
    // Recorded before any error is raised, so that the next change is compared with what this read
    // found, even a failed one.
    remember(list);
    raiseReadError(list.file, listFile());
    if (list.file.state == ListFile::State::Read)
        ComboBox1->setItems(list.entries);
    else
        Dialogs::warnOnce(unreadFileText(listFile(), list.file));
}

void TForm2::remember(const AddressListRead& list)
{
    seenState_ = list.file.state;
    seenStamp_ = list.file.stamp;
    seenZeroByteLine_ = list.zeroByteLine;
}

// The list a change applies to: the editor's own while the file is as the
// editor last saw it, else the file's list now, which the editor then
// shows (none when the file was removed). False, with the reason shown,
// when the file is not to be written.
bool TForm2::readCurrentList()
{
    const AddressListRead now = readAddressList(listFile());
    const ListFile::State state = now.file.state;
    // The stamp counts only for a file that was read. Missing then and missing now is "as seen",
    // and the editor's own list stays; two reads with different stamps are not.
    const bool asSeen =
        state == seenState_ && (state != ListFile::State::Read || now.file.stamp == seenStamp_);
    if (!asSeen) {
        // Also brings seenZeroByteLine_ up to date, which the check further down relies on.
        remember(now);
        if (state == ListFile::State::Read || state == ListFile::State::Missing)
            ComboBox1->setItems(now.entries);
    }
    // No file is no obstacle: save() then creates it. This return comes before the checks that
    // would give a reason against writing.
    if (state == ListFile::State::Missing)
        return true;
    raiseReadError(now.file, listFile());
    QString why = unreadFileText(listFile(), now.file);
    // The remembered line holds in both cases: either it was refreshed above, or the file is
    // unchanged since it was noted.
    if (why.isEmpty() && seenZeroByteLine_)
        why = zeroByteText(listFile(), *seenZeroByteLine_);
    if (why.isEmpty())
        return true;
    refuse(leftAsItIsText(why));
    return false;
}

void TForm2::refuse(const QString& why)
{
    StatusBar1->setSimpleText(why);
    Dialogs::warnOnce(why);
}

void TForm2::save()
{
    // If the write throws, the lines below do not run, and the remembered state still describes
    // the file as last read or written.
    const FileStamp written = writeAddressList(listFile(), ComboBox1->Items());
    seenState_ = ListFile::State::Read;
    // With the stamp of its own write kept, the editor does not take that write for another
    // program's change next time.
    seenStamp_ = written;
    seenZeroByteLine_.reset();
    reloadMainList();
}

void TForm2::ComboBox1Change()
{
    const QString text = ComboBox1->Text();
    if (!text.isEmpty())
        StatusBar1->setSimpleText(QStringLiteral("Add Or Delete ") + quoted(text));
    // An emptied field disables both buttons but leaves the last status text standing.
    Button1->setEnabled(!text.isEmpty());
    Button2->setEnabled(!text.isEmpty());
}

void TForm2::ComboBox1KeyPress(char& key)
{
    // A refused key is replaced through the reference, so the caller sees Escape in its place.
    if (!isAddressKey(key))
        key = KeyCode::Escape;
}

void TForm2::Button1Click()
{
    // Taken first, because readCurrentList() may replace the box's entries.
    const QString text = ComboBox1->Text();
    if (!readCurrentList())
        return;
    // Nothing here looks for an equal entry first, unlike the deletion, which searches the list.
    ComboBox1->addItem(text);
    save();
    // Shown only once save() has returned; an error on the way leaves this text out.
    StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Added..."));
}

void TForm2::addAddress(const QString& address)
{
    // Button1Click reads the address back from the field, so it has to be put there first.
    ComboBox1->setText(address);
    Button1Click();
}

void TForm2::Button2Click()
{
    const QString text = ComboBox1->Text();
    if (text.isEmpty() || !readCurrentList())
        return;
    // Searched only after readCurrentList(), so the position belongs to the list that will be
    // saved, not to one shown earlier.
    const int position = indexIgnoringCase(ComboBox1->Items(), text);
    if (position < 0) {
        StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Not Found in List"));
        return;
    }
    // The position shown counts from 0: the first entry is reported as 0.
    StatusBar1->setSimpleText(quoted(text) + QStringLiteral(" Found at Position ")
                              + QString::number(position) + QStringLiteral(" &Deleted"));
    // Removes one entry; a second one that differs only in case stays in the list.
    ComboBox1->deleteItem(position);
    save();
}

void TForm2::FormKeyPress(char& key)
{
    if (key == KeyCode::Escape)
        close();
}

void TForm2::reloadMainList()
{
    // Read back from the file instead of copied from ComboBox1, so the main window shows what was
    // really stored.
    const AddressListRead list = readAddressList(listFile());
    // Right after a write, any state but Read is an error, a missing file included. The main
    // window then keeps its old entries.
    if (list.file.state != ListFile::State::Read)
        throw EFOpenError(listFile());
    mainAddr_.setItems(list.entries);
}
