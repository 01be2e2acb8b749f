// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The program's start-up as main() does it, ending once the main window has
// been painted for the first time: the harness of the start-up figures,
// run under GNU time. Prints the milliseconds from BRANNIX_PROBE_T0 (the
// harness's clock, in nanoseconds since the epoch, just before the start)
// to the end of the first paint.
#include "program/Program.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// Quits the application once the event loop is past the first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] { reportAndQuit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void reportAndQuit()
    {
        const long long t0 = qEnvironmentVariable("BRANNIX_PROBE_T0").toLongLong();
        if (t0 > 0) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            const double ms =
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - t0)
                / 1e6;
            std::printf("shown %.1f ms after start\n", ms);
        }
        QApplication::quit();
    }
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    ProgramWindows windows;

    FirstPaint firstPaint;
    windows.form1.installEventFilter(&firstPaint);
    windows.form1.show();
    return app.exec();
}
