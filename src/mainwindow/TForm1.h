// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyView.h"
#include "query/StatusReply.h"
#include "serverlist/ServerInfoTarget.h"

#include "core/Checked.h"
#include "platform/TForm.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class TBitBtn;
class TComboBox;
class TEdit;
class TGauge;
class TGroupBox;
class TImage;
class TLabel;
class TPanel;
class TPopupMenu;
class TStringGrid;
class TTimer;
class TUDPClient;

// The main window: the address and port fields, Info, the two grids and
// the value labels of a server's reply.
class TForm1 : public TForm, public ReplyView, public ServerInfoTarget {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    // The other two windows, shown from here; set by the program's entry.
    TForm* ListEditor = nullptr;
    TForm* AboutBox = nullptr;
    // The Server Browser window, shown from the pop-up menu.
    QWidget* ServerBrowser = nullptr;
    // Starts the game on "host:port", as the browser's Join does; set by
    // the program's entry.
    std::function<void(const QString& address)> JoinGame;

    TPanel* Panel1;
    TGroupBox* GroupBox1;
    TLabel* Label1;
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
    QAction* ServerBrowser1;
    QAction* Join1;
    QAction* QuakeWorldCharacters1;

    // Unit state of the window.
    std::uint8_t SocketOpen = 0;
    std::uint8_t AddressHasPort = 0;
    Checked<std::uint8_t> HostLength;
    std::array<char, 84> AddressBuffer{};
    std::int32_t TimeoutTicks = 0;
    QString DefaultCaption;

    // Ticks of Timer2 that a query waits for its reply; the gauge counts
    // them down.
    static constexpr int kCountdownTicks = 200;

    QString AddressTitle() const;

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
    void ServerBrowser1Click();
    void Join1Click();
    void Image1DblClick();
    void About1Click();
    void Exit1Click();
    void QuakeWorldCharacters1Click();

    // ReplyView: the reply scanner and summary write here.
    void setCell(ReplyGrid grid, int col, int row, std::string_view text) override;
    void addRow(ReplyGrid grid) override;
    void keepRows(ReplyGrid grid, int rows) override;
    void setLabelText(ReplyLabel label, std::string_view text) override;
    void showLabel(ReplyLabel label) override;
    void setTotalsColour(TotalsColour colour) override;
    void markTitle(TitleMark mark) override;
    void enableInputs() override;

    // ServerInfoTarget: the browser's way to show a server here.
    void showServerInfo(const QString& host, const QString& port) override;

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
    void enableInfoForInput();
    QString hostPart() const;
    int hostPartLength() const;
    void hideValueLabels();
    void clearGrids();
    void closeClient();
    TStringGrid* grid(ReplyGrid which) const;
    void runPendingInfo();
    TLabel* label(ReplyLabel which) const;

    // One byte more than a datagram that is read.
    std::array<char, kDatagramLimit + 1> ReceiveBuffer{};
    StatusReply reply_;
    // A server the browser asked for while a query was running.
    std::optional<std::pair<QString, QString>> pendingInfo_;
};
