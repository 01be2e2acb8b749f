// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "mainwindow/TForm1.h"

#include "listeditor/AddressListCombo.h"
#include "pictures/Pictures.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/KeyboardMenu.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TGroupBox.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TPopupMenu.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "platform/UdpClient.h"
#include "strings/ProgramStrings.h"

#include <QContextMenuEvent>

namespace {

const QColor kSilver(192, 192, 192);
const QColor kGreen(0, 128, 0);
const QColor kPurple(128, 0, 128);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

// The entries the address box starts with. They give way to the list file's lines, or become the
// first contents of that file when there is none.
const QStringList kDesignTimeAddresses = {
    QStringLiteral("localhost"),
    QStringLiteral("qw.foppa.dk"),
    QStringLiteral("quake.se"),
    QStringLiteral("troopers.fi"),
};

// A label without text, in the common look of the values: the captions beside them keep the form's
// font, and the reply code fills these in later.
TLabel* valueLabel(QWidget* parent, const QString& name, int left, int top, const QString& hint)
{
    auto* label = new TLabel(parent, name, left, top);
    label->setLabelFont(Fonts::font(QStringLiteral("Arial"), 11, true));
    label->setFontColour(kGreen);
    label->setToolTip(hint);
    return label;
}

}  // namespace

TForm1::TForm1() : TForm(QStringLiteral("Form1"), kMainWindowTitle, 322, 307, BorderStyle::Single)
{
    setFont(Fonts::font(QStringLiteral("Arial"), 11));
    // Controls first, since connectHandlers dereferences them; FormCreate last, since it fills the
    // grids and the address box. Loading the address list can raise an error, hence the guard.
    createControls();
    connectHandlers();
    ErrorReport::guard([this] { FormCreate(); });
}

// Deletes nothing by hand: the controls are created with a parent, and Qt deletes children along
// with it.
TForm1::~TForm1() = default;

void TForm1::createControls()
{
    // Made before the rest because the group box, labels, grids, gauge and picture are all placed
    // inside it.
    Panel1 = new TPanel(this, QStringLiteral("Panel1"), 0, 0, 321, 307, true);
    Panel1->setColour(kSilver);
    createAddressGroup();
    createValueLabels();
    createGrids();

    // A strip 4 pixels high below the second grid: that grid ends at 216 + 81 = 297, the gauge
    // starts at 299. It stays hidden until it is needed.
    Gauge1 = new TGauge(Panel1, QStringLiteral("Gauge1"), 8, 299, 305, 4, 0, kCountdownTicks);
    Gauge1->ForeColor = kLime;
    Gauge1->BackColor = kBlue;
    Gauge1->hide();

    Image1 = new TImage(Panel1, QStringLiteral("Image1"), 298, 1);
    Image1->setPicture(Pictures::load(QStringLiteral("Image1")), 20, 8);
    Image1->setToolTip(QStringLiteral("DoubleClick to see About box..."));

    Timer2 = new TTimer(this, QStringLiteral("Timer2"), 40, false);
    UDPClient1 = new TUDPClient(this);
    UDPClient1->setObjectName(QStringLiteral("UDPClient1"));
    createMenu();
}

void TForm1::createAddressGroup()
{
    GroupBox1 = new TGroupBox(Panel1, QStringLiteral("GroupBox1"), 8, 9, 305, 41,
                              QStringLiteral("QuakeWorld Server Address"));
    GroupBox1->setToolTip(QStringLiteral("DoubleClick to Edit List..."));
    // Has to exist before cp, which takes its accessible name from this label's text.
    Label1 = new TLabel(GroupBox1, QStringLiteral("Label1"), 200, 0, QStringLiteral("Port"));

    addr = new TComboBox(GroupBox1, QStringLiteral("addr"), 24, 16, 169, 22, true);
    addr->setToolTip(QStringLiteral("Enter adress... Or DoubleClick to Edit List"));
    addr->setItemHeight(14);
    // Only a start: FormCreate passes the box to loadOrCreateAddressList, which replaces these
    // entries or writes them to a new file.
    addr->setItems(kDesignTimeAddresses);
    // On the bus a combo box is called by its text; its edit field carries the name.
    addr->setAccessibleName(GroupBox1->title());
    addr->lineEdit()->setAccessibleName(GroupBox1->title());

    cp = new TEdit(GroupBox1, QStringLiteral("cp"), 200, 16, 41, 22);
    // Five digits are enough for the highest port, 65535, but the limit is on length alone: 99999
    // fits as well.
    cp->setMaxTypedLength(5);
    // No handler is connected yet, so this first text does not run cpChange.
    cp->setText(QString::number(kDefaultPort));
    cp->setToolTip(QStringLiteral("Enter port..."));
    cp->setAccessibleName(Label1->displayText());

    BitBtn1 =
        new TBitBtn(GroupBox1, QStringLiteral("BitBtn1"), 245, 16, 55, 21, QStringLiteral("&Info"));
    BitBtn1->setGlyph(Pictures::load(QStringLiteral("BitBtn1")), 2);
    BitBtn1->setToolTip(QStringLiteral("Press for looking..."));
    // The ampersand only marks the shortcut letter: "&Info" is announced as "Info".
    BitBtn1->setAccessibleName(BitBtn1->text().remove(u'&'));
    BitBtn1->setEnabled(false);

    BitBtn2 = new TBitBtn(GroupBox1, QStringLiteral("BitBtn2"), 3, 15, 22, 22, QString());
    BitBtn2->setGlyph(Pictures::load(QStringLiteral("BitBtn2")), 3);
    // Inside the group box every control would otherwise be called by the
    // box's title; the picture-only button says what it opens.
    BitBtn2->setAccessibleName(QStringLiteral("Edit Address List"));
    BitBtn2->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));  // no caption to mark
}

void TForm1::createValueLabels()
{
    Label3 = new TLabel(Panel1, QStringLiteral("Label3"), 8, 50, QStringLiteral("Timelimit:"));
    // Not hidden like fraglim, tot and mapn: it has no text yet, so there is nothing to see beside
    // its caption.
    timelim = valueLabel(Panel1, QStringLiteral("timelim"), 54, 50,
                         QStringLiteral("Current Timelimit on This Server"));
    Label5 = new TLabel(Panel1, QStringLiteral("Label5"), 96, 50, QStringLiteral("FragLimit:"));
    fraglim = valueLabel(Panel1, QStringLiteral("fraglim"), 144, 50,
                         QStringLiteral("Current FragLimit on current Server"));
    // Hidden until showLabel is called for it.
    fraglim->hide();
    Label4 = new TLabel(Panel1, QStringLiteral("Label4"), 184, 50,
                        QStringLiteral("Total / Max Players:"));
    // Made without valueLabel because its colour is not fixed: setTotalsColour makes it red or
    // blue to suit the reply.
    tot = new TLabel(Panel1, QStringLiteral("tot"), 280, 50);
    tot->hide();

    Label2 = new TLabel(Panel1, QStringLiteral("Label2"), 8, 202);
    Label2->setFontColour(kPurple);
    Label2->setToolTip(QStringLiteral("Server Name"));
    map = new TLabel(Panel1, QStringLiteral("map"), 160, 202, QStringLiteral("Map Name:"));
    mapn = valueLabel(Panel1, QStringLiteral("mapn"), 218, 202,
                      QStringLiteral("Current playing Map Name"));
    mapn->setCursor(Qt::WhatsThisCursor);
    mapn->hide();
}

void TForm1::createGrids()
{
    // Two rows to begin with: the header, which writeGridHeaders fills, and one empty row for
    // data.
    StringGrid1 =
        new TStringGrid(Panel1, QStringLiteral("StringGrid1"), 8, 64, 305, 137, kPlayerColumns, 2);
    StringGrid1->setToolTip(QStringLiteral("Informatoin About Players"));
    // In the order of the headers in writeGridHeaders, so a new column needs an entry in both
    // lists; a width left out would be 0. The widths add up to 278 of the grid's 305 pixels.
    const int playerWidths[kPlayerColumns] = {40, 29, 24, 29, 70, 55, 31};
    for (int col = 0; col < kPlayerColumns; ++col)
        StringGrid1->setColWidth(col, playerWidths[col]);

    StringGrid2 = new TStringGrid(Panel1, QStringLiteral("StringGrid2"), 8, 216, 305, 81, 2, 2);
    StringGrid2->setToolTip(QStringLiteral("Information About Server Settings"));
    // Two equal columns take 282 of the 305 pixels.
    StringGrid2->setColWidth(0, 141);
    StringGrid2->setColWidth(1, 141);
}

void TForm1::createMenu()
{
    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    PopupMenu1->addItem(QStringLiteral("About1"), QStringLiteral("About"),
                        [this] { About1Click(); });
    PopupMenu1->addItem(QStringLiteral("ListEditor1"), QStringLiteral("ListEditor"),
                        [this] { ListEditor1Click(); });
    // This item, Join1 and QuakeWorldCharacters1 are kept in members so that they can be reached
    // after the menu is built; the others need only their click action.
    ServerBrowser1 =
        PopupMenu1->addItem(QStringLiteral("ServerBrowser1"), QStringLiteral("Server Browser"),
                            [this] { ServerBrowser1Click(); });
    Join1 = PopupMenu1->addItem(QStringLiteral("Join1"), QStringLiteral("Join"),
                                [this] { Join1Click(); });
    PopupMenu1->addSeparator();
    QuakeWorldCharacters1 = PopupMenu1->addItem(QStringLiteral("QuakeWorldCharacters1"),
                                                QStringLiteral("QuakeWorld Characters"),
                                                [this] { QuakeWorldCharacters1Click(); });
    // Makes the item a switch with a check mark, where the others simply run an action.
    QuakeWorldCharacters1->setCheckable(true);
    PopupMenu1->addSeparator();
    PopupMenu1->addItem(QStringLiteral("Exit1"), QStringLiteral("Exit"), [this] { Exit1Click(); });
    // The menu is the only way to the other windows: the keyboard reaches it too.
    new KeyboardMenu(*this, *PopupMenu1);
}

// Runs after createControls, as it dereferences the controls, and so nothing set while they were
// being built has reached a handler.
void TForm1::connectHandlers()
{
    addr->OnChange = [this] { addrChange(); };
    // The key is passed by reference, so the handler can replace it before the field takes it.
    addr->OnKeyPress = [this](char& key) { addrKeyPress(key); };
    cp->OnChange = [this] { cpChange(); };
    cp->OnKeyPress = [this](char& key) { cpKeyPress(key); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    GroupBox1->OnDblClick = [this] { GroupBox1DblClick(); };
    Image1->OnDblClick = [this] { Image1DblClick(); };
    Timer2->OnTimer = [this] { Timer2Timer(); };
    UDPClient1->OnData = [this] { UDPClient1Data(); };
    UDPClient1->OnError = [this](int error, const QString& msg) { UDPClient1Error(error, msg); };
    OnClose = [this] { FormClose(); };
}

void TForm1::FormCreate()
{
    writeGridHeaders();
    // Taken at start-up, before markTitle can put an address or a mark into the title.
    DefaultCaption = Caption();
    // Last, because it may raise an error: the headers and DefaultCaption are then already in
    // place.
    loadOrCreateAddressList(*addr);
}

void TForm1::writeGridHeaders()
{
    const char* players[kPlayerColumns] = {" UserID", "Frags", "Time", " Ping",
                                           " Name",   " Skin", "Color"};
    // Written straight to the grid, since the ReplyView setCell ignores rows below 1 and would
    // drop the headers.
    for (int col = 0; col < kPlayerColumns; ++col)
        StringGrid1->setCell(col, 0, QString::fromLatin1(players[col]));
    StringGrid2->setCell(0, 0, QStringLiteral(" Param"));
    StringGrid2->setCell(1, 0, QStringLiteral(" Value"));
}

// The event's global position is in screen coordinates, so the menu opens at the pointer wherever
// the window stands.
void TForm1::contextMenuEvent(QContextMenuEvent* event) { PopupMenu1->popup(event->globalPos()); }

// The double-click, the picture button and the menu item all end in ListEditor1Click, so a change
// to how the editor opens belongs there.
void TForm1::GroupBox1DblClick() { ListEditor1Click(); }

void TForm1::BitBtn2Click() { ListEditor1Click(); }

void TForm1::ListEditor1Click()
{
    // Null until the program's entry sets it; a click before that does nothing. The window is only
    // shown here, not created, so the editor keeps its state between openings.
    if (ListEditor)
        ListEditor->Show();
}

void TForm1::Image1DblClick() { About1Click(); }

void TForm1::About1Click()
{
    // The same rule as for ListEditor: the pointer is borrowed, may be null, and is not deleted
    // here.
    if (AboutBox)
        AboutBox->Show();
}

// Closing this window ends the program even with a tool window open, because the program's entry
// turns WA_QuitOnClose off for the other two.
void TForm1::Exit1Click() { close(); }
