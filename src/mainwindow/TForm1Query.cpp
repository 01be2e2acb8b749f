// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The status query: Info, the countdown, and the client's data and error
// events.
#include "mainwindow/TForm1.h"

#include "core/CodePage.h"
#include "core/ServerAddress.h"
#include "platform/Dialogs.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TGauge.h"
#include "platform/TLabel.h"
#include "platform/TStringGrid.h"
#include "platform/TTimer.h"
#include "platform/UdpClient.h"
#include "strings/ProgramStrings.h"

#include <cstring>

// The host is the text before the first ":" of the address, copied from
// the address buffer, which holds only the first 83 characters.
QString TForm1::hostPart() const
{
    if (AddressHasPort != 1)
        return addr->Text();
    const std::size_t length = std::size_t(hostPartLength());
    const std::size_t stored = ::strnlen(AddressBuffer.data(), AddressBuffer.size());
    return CodePage::toUnicode(std::string_view(AddressBuffer.data(), std::min(length, stored)));
}

int TForm1::hostPartLength() const
{
    return AddressHasPort == 1 ? std::max(int(HostLength) - 1, 0) : int(addr->Text().size());
}

void TForm1::hideValueLabels()
{
    for (TLabel* label : {Label2, mapn, tot, timelim, fraglim})
        label->hide();
}

void TForm1::clearGrids()
{
    for (TStringGrid* grid : {StringGrid1, StringGrid2}) {
        grid->clearBelowHeader();
        grid->setRowCount(2);
    }
}

void TForm1::closeClient()
{
    if (SocketOpen == 1 && UDPClient1) {
        SocketOpen = 0;
        UDPClient1->Close();
    }
}

void TForm1::BitBtn1Click()
{
    if (hostPartLength() > ServerAddress::kMaxHostLength) {
        Dialogs::messageDlg(refusalText(ServerAddress::Refusal::HostTooLong), DialogType::Error);
        return;
    }
    TimeoutTicks = 0;
    addr->setEnabled(false);
    cp->setEnabled(false);
    BitBtn1->setEnabled(false);
    hideValueLabels();
    Label2->setCaption(QString());
    clearGrids();
    reply_.startQuery();
    Timer2->setEnabled(true);
    Gauge1->show();
    closeClient();
    UDPClient1->Host = hostPart();
    UDPClient1->Port = cp->Text();
    UDPClient1->Open();
    if (!UDPClient1->isOpen())
        return;  // the error event has already told the user and reset the window
    SocketOpen = 1;
    UDPClient1->Send(kStatusRequest);
}

void TForm1::Timer2Timer()
{
    TimeoutTicks = checkedAdd(TimeoutTicks, 1);
    Gauge1->setProgress(kCountdownTicks - TimeoutTicks);
    if (TimeoutTicks <= kCountdownTicks)
        return;
    Timer2->setEnabled(false);
    closeClient();
    hideValueLabels();
    enableInputs();
    TimeoutTicks = 0;
    Dialogs::messageDlg(QStringLiteral("...TimeOut...Please check Address and Port..."),
                        DialogType::Error);
    Gauge1->hide();
}

void TForm1::UDPClient1Data()
{
    // Info is enabled again with the address and port by the summary.
    Timer2->setEnabled(false);
    Gauge1->hide();
    const int received = UDPClient1->Read(ReceiveBuffer.data(), int(kDatagramLimit));
    const std::size_t length = received > 0 ? std::size_t(received) : 0;
    reply_.receive(std::string_view(ReceiveBuffer.data(), length), *this);
}

void TForm1::UDPClient1Error(int, const QString& msg)
{
    closeClient();
    Timer2->setEnabled(false);
    Gauge1->hide();
    hideValueLabels();
    enableInputs();
    Dialogs::messageDlg(msg, DialogType::Error);
}

void TForm1::FormClose()
{
    // Nothing may tick into the client once it is gone.
    Timer2->setEnabled(false);
    if (!UDPClient1)
        return;
    if (SocketOpen == 1)
        UDPClient1->Close();
    delete UDPClient1;
    UDPClient1 = nullptr;
}
