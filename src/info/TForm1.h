/*
 * Declares the main window, which is both the form holding the controls and the ReplyView that
 * reply code writes into. Typed keys, clicks, timer ticks and socket events come in through the
 * handlers, which share the unit state fields below. Results come back through the ReplyView
 * overrides, which map a ReplyGrid or ReplyLabel to one of the controls and convert the text
 * before showing it. The two pointers to the other windows start null and are set after
 * construction.
 */
#pragma once

#include "query/ReplyView.h"
#include "query/StatusReply.h"

#include "platform/Checked.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TGauge.h"
#include "platform/TGroupBox.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TPopupMenu.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "platform/UdpClient.h"

#include <array>
#include <cstdint>

// The main window: the address and port fields, Info, the two grids and
// the value labels of a server's reply.
class TForm1 : public TForm, public ReplyView {
public:
    TForm1();
    ~TForm1() override;

    // The other two windows, shown from here; set by the program's entry.
    TForm* ListEditor = nullptr;
    TForm* AboutBox = nullptr;

    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TLabel* Label1;
    // The program's entry hands this box to the list editor right after construction, so it must
    // exist by the time the constructor returns.
    TComboBox* addr;
    TEdit* cp;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TLabel* Label3;
    TLabel* timelim;
    TLabel* Label5;
    TLabel* fraglim;
    TLabel* Label4;
    TLabel* tot;
    TStringGrid* StringGrid1;
    TLabel* Label2;
    TLabel* map;
    TLabel* mapn;
    TStringGrid* StringGrid2;
    TGauge* Gauge1;
    TImage* Image1;
    TTimer* Timer2;
    TUDPClient* UDPClient1;
    TPopupMenu* PopupMenu1;

    // Unit state of the window.
    std::uint8_t SocketOpen = 0;
    std::uint8_t AddressHasPort = 0;
    Checked<std::uint8_t> HostLength;
    std::array<char, 84> AddressBuffer{};
    std::int32_t TimeoutTicks = 0;
    QString DefaultCaption;

    static constexpr int kMaxHostLength = 80;
    // One byte more than kMaxDatagram: a datagram of 60,000 bytes still leaves one byte of the
    // buffer over.
    static constexpr int kReceiveBufferSize = 60001;
    static constexpr int kMaxDatagram = 60000;

    QString AddressTitle() const;
    using TForm::setCaption;

    // Handlers.
    void FormCreate();
    void FormClose();
    void addrChange();
    void cpChange();
    void addrKeyPress(char& key);
    void cpKeyPress(char& key);
    void BitBtn1Click();
    void Timer2Timer();
    void UDPClient1Data();
    void UDPClient1Error(int error, const QString& msg);
    void GroupBox1DblClick();
    void BitBtn2Click();
    void ListEditor1Click();
    void Image1DblClick();
    void About1Click();
    void Exit1Click();

    // ReplyView: the reply scanner and summary write here.
    void setCell(ReplyGrid grid, int col, int row, std::string_view text) override;
    // The header row counts too, since row 0 holds the headers.
    int rowCount(ReplyGrid grid) const override;
    void setRowCount(ReplyGrid grid, int rows) override;
    // This overload would hide the form's own setCaption, which the using declaration above keeps
    // callable.
    void setCaption(ReplyLabel label, std::string_view text) override;
    void showLabel(ReplyLabel label) override;
    void setTotalsColour(TotalsColour colour) override;
    // Builds the title from AddressTitle() each time, so marks replace one another and never pile
    // up.
    void markTitle(TitleMark mark) override;
    void enableInputs() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void createControls();
    void createAddressGroup();
    void createValueLabels();
    void createGrids();
    void createMenu();
    void connectHandlers();
    void writeGridHeaders();

    void copyAddressBuffer();
    QString hostPart() const;
    int hostPartLength() const;
    void hideValueLabels();
    void clearGrids();
    void closeClient();
    void enableAll();
    // Any value other than Players gives StringGrid2.
    TStringGrid* grid(ReplyGrid which) const;
    TLabel* label(ReplyLabel which) const;

    // Part of the object itself, so a window kept as a local variable takes some 60 KB of stack.
    std::array<char, kReceiveBufferSize> ReceiveBuffer{};
    StatusReply reply_;
};
