// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser's first refresh in the real program's windows, for the
// browser benchmark (run under GNU time, on a real display): the program's
// windows as main() makes them, the browser opened as its menu item does,
// and, until the refresh is over, the times of its steps and the longest
// stall of the event loop, seen as the longest gap between the ticks of a
// 1 ms timer. Prints one line of figures, in milliseconds from the opening:
//   list <ms> first-row <ms> first-answer <ms> last-answer <ms> stall <ms>
//   answered <n> of <n> players <n>
#include "program/Program.h"

#include "bench/StallMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

struct Figures {
    QElapsedTimer since;
    double listed = -1;       // the first server a master listed
    double firstRow = -1;     // the first row in the table
    double firstAnswer = -1;  // the first row of an answered server
    double lastAnswer = -1;
    int answered = 0;
    int told = 0;
    int players = 0;

    double now() const { return double(since.nsecsElapsed()) / 1e6; }
    static void once(double& at, double now)
    {
        if (at < 0)
            at = now;
    }
};

void watch(ProgramWindows& windows, Figures& figures)
{
    ServerSource& source = windows.servers;
    QObject::connect(&source, &ServerSource::serverListed,
                     [&figures](const QString&) { Figures::once(figures.listed, figures.now()); });
    QObject::connect(windows.browser.filter(), &QAbstractItemModel::rowsInserted,
                     [&figures] { Figures::once(figures.firstRow, figures.now()); });
    QObject::connect(&source, &ServerSource::serverAnswered, [&figures](const ServerRow& row) {
        ++figures.told;
        if (!row.answered())
            return;
        Figures::once(figures.firstAnswer, figures.now());
        figures.lastAnswer = figures.now();
        ++figures.answered;
        figures.players += row.players;
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    ProgramWindows windows;
    Figures figures;
    StallMeter stalls;
    watch(windows, figures);
    QObject::connect(&windows.servers, &ServerSource::finished, [&] {
        // The rows' last paint is part of the refresh.
        QTimer::singleShot(100, [&] {
            std::printf("list %.1f first-row %.1f first-answer %.1f last-answer %.1f stall %.1f "
                        "answered %d of %d players %d\n",
                        figures.listed, figures.firstRow, figures.firstAnswer, figures.lastAnswer,
                        stalls.longestMs(), figures.answered, figures.told, figures.players);
            QApplication::quit();
        });
    });
    windows.form1.show();
    QTimer::singleShot(200, [&] {
        figures.since.start();
        stalls.start();
        windows.browser.show();  // as the menu item does; the first opening refreshes
    });
    return app.exec();
}
