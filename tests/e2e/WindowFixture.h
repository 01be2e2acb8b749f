#pragma once

#include "platform/ErrorReport.h"
#include "info/TForm1.h"
#include "support/InfoQuery.h"
#include "support/WorkFolder.h"
#include "ProgramStrings.h"

#include <QTest>

#include <memory>

// The real main window in a temporary working folder (its address list goes
// there), with every dialog recorded instead of shown.
struct WindowFixture : WorkFolder {
    std::unique_ptr<TForm1> form;

    WindowFixture()
    {
        ErrorReport::setApplicationTitle(kApplicationTitle);
        form = std::make_unique<TForm1>();
        form->show();
        dialogs.clear();  // the note that a new address list was created
    }

    ~WindowFixture() { form.reset(); }

    QString joinedDialogTexts() const { return dialogTexts().join(u'|'); }

    // Enters the address and port as the user would and presses Info.
    void query(const QString& host, const QString& port) { startQuery(*form, host, port); }

    // Waits for the first reply, then long enough for any datagram after it.
    bool waitForReply()
    {
        if (!QTest::qWaitFor([this] { return !form->Timer2->Enabled(); }, 5000)) return false;
        QTest::qWait(300);
        return true;
    }
};
