// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "mainwindow/TForm1.h"
#include "platform/ErrorReport.h"
#include "strings/ProgramStrings.h"
#include "support/WorkFolder.h"

#include <memory>

// A main window created in a temporary working folder (it reads and writes
// its address list there), with every dialog recorded instead of shown.
struct Form1Fixture : WorkFolder {
    std::unique_ptr<TForm1> form;

    Form1Fixture()
    {
        ErrorReport::setApplicationTitle(kApplicationTitle);
        form = std::make_unique<TForm1>();
        dialogs.clear();
    }

    ~Form1Fixture() { form.reset(); }
};
