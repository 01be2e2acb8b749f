// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser's side of the main window: opening it, joining the
// game through its Join, and a server it sends here to be shown as if
// typed.
#include "mainwindow/TForm1.h"

#include "platform/ErrorReport.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"

#include <QTimer>

void TForm1::ServerBrowser1Click()
{
    if (!ServerBrowser)
        return;
    ServerBrowser->show();
    ServerBrowser->raise();
    ServerBrowser->activateWindow();
}

// The game joins the server the fields name, as Info would ask it.
void TForm1::Join1Click()
{
    if (JoinGame && BitBtn1->isEnabled())
        JoinGame(AddressTitle());
}

void TForm1::showServerInfo(const QString& host, const QString& port)
{
    pendingInfo_ = {host, port};
    show();
    raise();
    activateWindow();
    // Info's query disables the address; it is enabled again when the
    // query ends, and the waiting server runs then.
    if (addr->isEnabled())
        runPendingInfo();
}

void TForm1::runPendingInfo()
{
    if (!pendingInfo_ || !addr->isEnabled())
        return;
    const auto pending = *pendingInfo_;
    pendingInfo_.reset();
    ErrorReport::guard([&] {
        addr->setText(pending.first);
        cp->setText(pending.second);
        if (BitBtn1->isEnabled())
            BitBtn1->Click();
    });
}
