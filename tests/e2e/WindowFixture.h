// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "mainwindow/TForm1.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TTimer.h"
#include "support/Form1Fixture.h"
#include "support/InfoQuery.h"
#include "support/LoopRoundTrip.h"

#include <QTest>

// The real main window, shown, in a temporary working folder (its address
// list goes there), with every dialog recorded instead of shown.
struct WindowFixture : Form1Fixture {
    WindowFixture()
    {
        form->show();
        dialogs.clear();  // anything the first show reported
    }

    QString joinedDialogTexts() const { return dialogTexts().join(u'|'); }

    // Enters the address and port as the user would and presses Info.
    void query(const QString& host, const QString& port) { startQuery(*form, host, port); }

    // Waits until the first reply has been read.
    bool waitForReply()
    {
        return QTest::qWaitFor([this] { return !form->Timer2->Enabled(); }, 5000);
    }

    // Once true, a datagram or dialog that should not come would have come.
    [[nodiscard]] static bool settled() { return laterRoundTripHandled(); }
};
