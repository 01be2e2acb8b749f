// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// A masters.txt of many lines in the real program's windows, on the
// offscreen platform: every line a distinct master on the loopback (none
// listening, so each fails at once with the port's ICMP error). Measures
// the browser's reading of the file alone, then its first opening as the
// menu item does it (the file read and the refresh begun), the longest
// stall of the event loop until every master asked has failed, and the
// status line and tooltip then shown. Prints one line of figures:
//   lines <n> read <ms> masters <n> open <ms> done <ms> stall <ms>
//   status-chars <n> tooltip-lines <n> dialogs <n>
// Run it in a network namespace of its own (scripts/bench.sh masters-file).
#include "program/Program.h"

#include "bench/StallMeter.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint64 kGiveUpMs = 120'000;

// Distinct loopback masters: 127.0.c.d on ports from 20000 up.
QByteArray mastersFile(int lines)
{
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray("127.0.") + QByteArray::number(i / 250 % 250) + '.'
                 + QByteArray::number(i % 250 + 1) + ':' + QByteArray::number(20000 + i / 62500)
                 + "\r\n";
    return bytes;
}

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("BRANNIX_MASTERS");
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100'000;
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    QDir::setCurrent(folder.path());
    writeFile(QStringLiteral("adrlist.txt"), "localhost\r\n");  // no first-start note
    writeFile(QStringLiteral("masters.txt"), mastersFile(lines));

    QApplication app(argc, argv);
    int dialogs = 0;
    Dialogs::setPresenter([&dialogs](const DialogRecord& record) {
        ++dialogs;
        std::fprintf(stderr, "dialog: %s\n", qPrintable(record.text.left(200)));
    });
    setUpApplication();
    ProgramWindows windows;
    QElapsedTimer clock;
    clock.start();
    const qsizetype masters = windows.browser.readMastersWarningOnce().size();
    const double read = msSince(clock);

    StallMeter stalls;
    double opened = 0;
    auto report = [&] {
        const QStatusBar* status = windows.browser.findChild<QStatusBar*>();
        std::printf("lines %d read %.1f masters %lld open %.1f done %.1f stall %.1f "
                    "status-chars %lld tooltip-lines %lld dialogs %d\n",
                    lines, read, qlonglong(masters), opened, msSince(clock), stalls.longestMs(),
                    qlonglong(status->currentMessage().size()),
                    qlonglong(status->toolTip().isEmpty() ? 0 : status->toolTip().count(u'\n') + 1),
                    dialogs);
        std::fprintf(stderr, "status: %s\n", qPrintable(status->currentMessage().left(400)));
        QApplication::quit();
    };
    QObject::connect(&windows.servers, &ServerSource::finished, [&] {
        QTimer::singleShot(200, report);  // the throttled status line's last text
    });
    QTimer::singleShot(kGiveUpMs, report);
    QTimer::singleShot(0, [&] {
        stalls.start();
        clock.start();
        windows.browser.show();  // as the menu item does; the first opening refreshes
        opened = msSince(clock);
    });
    return app.exec();
}
