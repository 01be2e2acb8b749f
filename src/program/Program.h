// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "about/TForm3.h"
#include "browser/ServerBrowser.h"
#include "listeditor/TForm2.h"
#include "mainwindow/TForm1.h"
#include "serverlist/EngineSource.h"

#include <QStringList>

#include <optional>

// Sets the application title (the error report's caption), ties the
// windows to the desktop entry (window class, desktop file name, icon) and
// maps the windows' fonts to the installed faces. Needs the application
// object.
void setUpApplication();

// The link among the program's arguments (those Qt leaves): none without
// arguments; with more than one, all of them, which no link reads as.
std::optional<QString> linkArgument(const QStringList& arguments);

// The program's three windows, created in their fixed order: the main
// window first (it creates the address list file when it is missing), then
// the address list editor (which reads that file) and the About window.
// The Server Browser comes last, opened from the main window's menu.
// The main window's closing ends the program; the others go with it.
struct ProgramWindows {
    ProgramWindows();

    // A qw:// link from the command line or from a later start: its server
    // in the main window, which comes to the front and runs Info; a link
    // that is refused, with its reason in a dialog.
    void openLink(const QString& link);

    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
    EngineSource servers;
    ServerBrowser browser;
};
