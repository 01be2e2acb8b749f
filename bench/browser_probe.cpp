// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser's first refresh in the real program's windows, for the
// browser benchmarks (run under GNU time, on a real display): the program's
// windows as main() makes them, the browser opened as its menu item does,
// and, until the refresh is over (its Stop button goes grey), the times of
// its steps and the longest stall of the event loop, seen as the longest
// gap between the ticks of a 1 ms timer (until the refresh's last paint,
// 100 ms after its end, so that the work of its end counts). The table is read through the
// view's model alone, as a user sees it. Prints one line of figures, in
// milliseconds from the opening:
//   first-row <ms> first-answer <ms> last-answer <ms> end <ms> stall <ms>
//   answered <n> of <rows> players <n> opened-ns <CLOCK_REALTIME of the opening>
//   [sort <ms> filter <ms>] descriptors <most held>
// and with BRANNIX_PROBE_STATUS=1 a second line: status <the status line>
// Environment:
//   BRANNIX_PROBE_CLICKS=N   clicks the Ping and Players headers in turn, N
//                            times during the refresh, 150 ms apart
//   BRANNIX_PROBE_ACTIONS=1  after the refresh, a click on the Ping header
//                            and a key typed into the filter, each followed
//                            by the longest stall around it
//   BRANNIX_PROBE_ROWS=FILE  writes every row's address and shown ping
//   BRANNIX_PROBE_ADDRESS_LIST=1  after the refresh, checks Address list
//                            and waits for its servers' answers: adds
//   list-end <ms> list-stall <ms> list-answered <n> of <rows> descriptors <most>
#include "bench/StallMeter.h"
#include "bench/TableWatch.h"
#include "bench/UserInput.h"
#include "browser/StatusLine.h"
#include "program/Program.h"
#include "tests/browser/BrowserParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kClickSpacingMs = 150, kFirstClickMs = 50;
// After the refresh: the rows' last paint, then the time each action is
// given to finish and paint.
constexpr int kLastPaintMs = 100, kActionWindowMs = 400;

int environmentNumber(const char* name) { return qEnvironmentVariableIntValue(name); }

// Calls `done` once the button, enabled when the refresh starts, goes grey.
class RefreshEnd : public QObject {
public:
    RefreshEnd(QPushButton& stop, std::function<void()> done) : done_(std::move(done))
    {
        stop.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            const bool enabled = static_cast<QWidget*>(object)->isEnabled();
            if (!enabled && started_ && done_)
                std::exchange(done_, nullptr)();
            started_ = started_ || enabled;
        }
        return false;
    }

private:
    std::function<void()> done_;
    bool started_ = false;
};

void clickDuringRefresh(ServerBrowser& browser, int clicks)
{
    for (int n = 0; n < clicks; ++n)
        QTimer::singleShot(kFirstClickMs + n * kClickSpacingMs, [&browser, n] {
            clickHeader(*BrowserParts(browser).serverView,
                        n % 2 == 0 ? QStringLiteral("Ping") : QStringLiteral("Players"));
        });
}

// The most descriptors the process held, looked at every few milliseconds.
class DescriptorWatch : public QObject {
public:
    DescriptorWatch()
    {
        connect(&timer_, &QTimer::timeout, this,
                [this] { most_ = std::max(most_, QDir(QStringLiteral("/proc/self/fd")).count()); });
        timer_.start(5);
    }
    uint most() const { return most_; }

private:
    QTimer timer_;
    uint most_ = 0;
};

// Checks Address list once the refresh is over, and hands on the figures
// once every row of the table has an answer (or a minute passed).
void askTheAddressList(ServerBrowser& browser, TableWatch& table, StallMeter& stalls,
                       const QElapsedTimer& since, std::function<void(const QString&)> then)
{
    stalls.start();
    const double startMs = double(since.nsecsElapsed()) / 1e6;
    BrowserParts(browser).addressList->setChecked(true);
    auto* poll = new QTimer(&browser);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll, waited, startMs, then] {
        if (table.answered() < table.rows() && waited.elapsed() < 60000)
            return;
        poll->deleteLater();
        stalls.stop();
        then(QStringLiteral(" list-end %1 list-stall %2 list-answered %3 of %4")
                 .arg(double(since.nsecsElapsed()) / 1e6 - startMs, 0, 'f', 1)
                 .arg(stalls.longestMs(), 0, 'f', 1)
                 .arg(table.answered())
                 .arg(table.rows()));
    });
    poll->start(10);
}

// Runs `action` on a fresh stall meter and hands on the longest stall.
void measured(StallMeter& stalls, std::function<void()> action, std::function<void(double)> then)
{
    stalls.start();
    QTimer::singleShot(kActionWindowMs / 4, std::move(action));
    QTimer::singleShot(kActionWindowMs,
                       [&stalls, then = std::move(then)] { then(stalls.longestMs()); });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    ProgramWindows windows;
    ServerBrowser& browser = windows.browser;
    QElapsedTimer since;
    TableWatch table(*BrowserParts(browser).serverView, since);
    StallMeter stalls;
    qint64 openedNs = 0;
    const QString rowsFile = qEnvironmentVariable("BRANNIX_PROBE_ROWS");

    QString figures;
    DescriptorWatch descriptors;
    const auto finish = [&](const QString& more) {
        std::printf("%s%s descriptors %u\n", qPrintable(figures), qPrintable(more),
                    descriptors.most());
        if (environmentNumber("BRANNIX_PROBE_STATUS") != 0)
            std::printf("status %s\n", qPrintable(BrowserParts(browser).statusLine->text()));
        if (!rowsFile.isEmpty() && !table.writeRows(rowsFile))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(rowsFile));
        QApplication::quit();
    };
    RefreshEnd end(*BrowserParts(browser).stopButton, [&] {
        const double endMs = double(since.nsecsElapsed()) / 1e6;
        // The stall meter runs on past the end: the turn that ends the
        // refresh (friends, history, the last list) shows at the next tick.
        QTimer::singleShot(kLastPaintMs, [&, endMs] {
            stalls.stop();
            const double refreshStall = stalls.longestMs();
            figures = QStringLiteral("first-row %1 first-answer %2 last-answer %3 end %4 "
                                     "stall %5 answered %6 of %7 players %8 opened-ns %9")
                          .arg(table.firstRowMs(), 0, 'f', 1)
                          .arg(table.firstAnswerMs(), 0, 'f', 1)
                          .arg(table.lastAnswerMs(), 0, 'f', 1)
                          .arg(endMs, 0, 'f', 1)
                          .arg(refreshStall, 0, 'f', 1)
                          .arg(table.answered())
                          .arg(table.rows())
                          .arg(table.players())
                          .arg(openedNs);
            if (environmentNumber("BRANNIX_PROBE_ADDRESS_LIST") != 0)
                return askTheAddressList(browser, table, stalls, since, finish);
            if (environmentNumber("BRANNIX_PROBE_ACTIONS") == 0)
                return finish({});
            measured(
                stalls,
                [&] { clickHeader(*BrowserParts(browser).serverView, QStringLiteral("Ping")); },
                [&](double sortMs) {
                    measured(
                        stalls, [&] { typeKey(*BrowserParts(browser).filterEdit, 'd'); },
                        [&, sortMs](double filterMs) {
                            finish(QStringLiteral(" sort %1 filter %2")
                                       .arg(sortMs, 0, 'f', 1)
                                       .arg(filterMs, 0, 'f', 1));
                        });
                });
        });
    });
    windows.form1.show();
    QTimer::singleShot(200, [&] {
        since.start();
        openedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
        stalls.start();
        browser.show();  // as the menu item does; the first opening refreshes
        clickDuringRefresh(browser, environmentNumber("BRANNIX_PROBE_CLICKS"));
    });
    return app.exec();
}
