// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The program quitting during a Server Browser refresh, for the quit
// benchmark (scripts/bench.sh quit): the program's windows as main() makes
// them, the browser opened as its menu item does (its first opening
// refreshes, with the masters of BRANNIX_MASTERS), and, on a line on
// standard input, the main window closed as the user closes it, which ends
// the program. The benchmark times that line to the process's exit.
#include "program/Program.h"

#include <QApplication>
#include <QSocketNotifier>

#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    ProgramWindows windows;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        windows.form1.close();
    });
    windows.form1.show();
    windows.browser.show();
    return app.exec();
}
