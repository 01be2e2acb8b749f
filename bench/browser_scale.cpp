// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The Server Browser at scale, for `scripts/bench.sh browser-scale`: the
// real window over made-up servers (bench/MadeUpSource.h, no network),
// opened as its menu item does, which starts the refresh. Prints one line:
//   servers <n> fill <ms> stall <ms> sort-name <ms> sort-ping <ms>
//   sort-players <ms> key <ms> key-back <ms> reading <ms> rss <MB>
// fill: from the first servers listed until every answer is in; stall: the
// longest gap between the ticks of a 1 ms timer meanwhile
// (bench/StallMeter.h), the window's own opening left out; the
// sorts: a click on that column's header until the table has painted; key:
// one letter typed into the empty filter field until painted, key-back:
// the Backspace that empties it again; reading: QuakeWorld Characters
// switched on until painted; rss: the peak resident memory of the process.
//   brannix-browser-scale <servers> [friends]
// friends: a friends list of 147 lines is there first (every name of two of
// the made-up syllables and three "*part*" rules), so that each reply's
// players are matched and many rows have friends.
// The window opened over a last list: --make-last-list writes one of that
// many made-up servers where the window keeps it (as full as the file's
// caps allow) and exits; --open-last-list then opens the window over it
// and a source that answers nothing, in a process of its own, and prints:
//   last-list <rows> load <ms> stall <ms> rss <MB>
// load: from the window's construction until every kept row is shown;
// stall: the longest gap between the 1 ms timer's ticks meanwhile, the
// window's first show included.
//   brannix-browser-scale --make-last-list <servers> [dense]
//   brannix-browser-scale --open-last-list <servers>
#include "bench/MadeUpSource.h"
#include "bench/StallMeter.h"
#include "tests/browser/BrowserParts.h"

#include "browser/ServerBrowser.h"
#include "listeditor/TForm2.h"
#include "mainwindow/TForm1.h"
#include "program/Program.h"
#include "serverlist/LastList.h"
#include "serverlist/LastListKeeper.h"
#include "support/WorkFolder.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr qint64 kPaintTimeoutMs = 10000;

// Whether a widget has been painted since the watch began.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintWatch() override { widget_.removeEventFilter(this); }
    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        painted_ = painted_ || event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget& widget_;
    bool painted_ = false;
};

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// Milliseconds from the action until the widget has painted its result.
double untilPainted(QWidget& widget, const std::function<void()>& action)
{
    PaintWatch watch(widget);
    QElapsedTimer clock;
    clock.start();
    action();
    while (!watch.painted() && clock.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents();
    return msSince(clock);
}

// Runs the event loop for a while, so that each measure starts quiet.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

double clickHeader(ServerBrowser& browser, int column)
{
    QHeaderView& header = *BrowserParts(browser).serverView->horizontalHeader();
    const QPoint centre(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                        header.height() / 2);
    return untilPainted(*BrowserParts(browser).serverView->viewport(),
                        [&] { QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, centre); });
}

double typeKey(ServerBrowser& browser, Qt::Key key)
{
    return untilPainted(*BrowserParts(browser).serverView->viewport(),
                        [&] { QTest::keyClick(BrowserParts(browser).filterEdit, key); });
}

double peakResidentMb()
{
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
                break;
        std::fclose(status);
    }
    return double(kb) / 1024.0;
}

// Made-up rows as a real list keeps them, a few settings each and at most
// three players, so that 65,536 of them fit the file's 16 MiB. Dense: the
// most a file of 16 MiB makes the window keep, fifteen players without a
// name or a number to every server.
std::vector<KeptRow> madeUpLastList(int servers, bool dense)
{
    std::vector<KeptRow> rows;
    rows.reserve(std::size_t(servers));
    const qint64 hourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    for (int i = 0; i < servers; ++i) {
        if (dense) {
            ServerRow row;
            row.address = MadeUpSource::address(i);
            row.state = ServerRow::State::Answered;
            row.playerList.resize(15);
            rows.push_back({std::move(row), hourAgo});
            continue;
        }
        ServerRow row = MadeUpSource::madeUpRow(i);
        if (row.playerList.size() > 3)
            row.playerList.resize(3);
        if (row.answered())
            row.settings = {{"*version", "MVDSV 0.36"}, {"*gamedir", "qw"},  {"maxclients", "24"},
                            {"fraglimit", "30"},        {"timelimit", "20"}, {"map", row.map}};
        rows.push_back({std::move(row), hourAgo});
    }
    return rows;
}

bool writeFriends()
{
    const QByteArray lines = MadeUpSource::madeUpFriends();
    QFile file(ServerBrowser::friendsFile());
    return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size();
}

// A source that is asked and never answers: only the kept rows show.
class QuietSource : public ServerSource {
public:
    void refresh(const QStringList&, const QStringList&) override {}
    void refreshAlone(const QStringList&) override {}
    void stop() override { emit finished(); }
};

int makeLastList(int servers, bool dense)
{
    const QString name = ServerBrowser::lastListFile();
    if (!QDir().mkpath(QFileInfo(name).path()))
        return 1;
    {
        LastListKeeper keeper(name);
        keeper.save(writeLastList(madeUpLastList(servers, dense)));
    }  // written when the keeper goes
    const LastListRead read = readLastList(name);
    std::printf("bytes %lld servers %zu %s\n", static_cast<long long>(QFileInfo(name).size()),
                read.rows.size(), qPrintable(read.problem));
    return read.problem.isEmpty() && read.rows.size() == std::size_t(servers) ? 0 : 1;
}

int openOverLastList(int servers)
{
    WorkFolder folder;
    TForm1 form;
    TForm2 editor(*form.addr);
    QuietSource source;
    StallMeter stalls;
    stalls.start();
    QElapsedTimer clock;
    clock.start();
    ServerBrowser browser(source, form, editor);
    browser.show();
    while (browser.filter()->rowCount() < servers && clock.elapsed() < kPaintTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double loadMs = msSince(clock);
    settle(200);  // the last rows' paint
    stalls.stop();
    const int shown = browser.filter()->rowCount();
    std::printf("last-list %d load %.1f stall %.1f rss %.1f\n", shown, loadMs, stalls.longestMs(),
                peakResidentMb());
    return shown == servers ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    if (argc > 2 && std::strcmp(argv[1], "--make-last-list") == 0)
        return makeLastList(std::atoi(argv[2]), argc > 3 && std::strcmp(argv[3], "dense") == 0);
    if (argc > 2 && std::strcmp(argv[1], "--open-last-list") == 0)
        return openOverLastList(std::atoi(argv[2]));
    const int servers = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (servers <= 0) {
        std::fprintf(stderr, "usage: %s <servers>\n", argv[0]);
        return 2;
    }
    WorkFolder folder;  // the address list and masters.txt go there
    if (argc > 2 && std::strcmp(argv[2], "friends") == 0 && !writeFriends())
        return 1;
    TForm1 form;
    TForm2 editor(*form.addr);
    MadeUpSource source(servers);
    // Connected before the window is, so called before the window handles
    // the first batch: the clock and the meter start as the rows begin to
    // come.
    StallMeter stalls;
    QElapsedTimer clock;
    double fillMs = -1;
    QObject::connect(&source, &ServerSource::serversListed, [&] {
        if (!clock.isValid()) {
            clock.start();
            stalls.start();
        }
    });
    QObject::connect(&source, &ServerSource::finished, [&] { fillMs = msSince(clock); });
    ServerBrowser browser(source, form, editor);
    browser.followTextReading(form.QuakeWorldCharacters1);
    browser.show();  // as the menu item does: the first opening refreshes
    while (fillMs < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    settle(200);  // the last rows' paint is part of the refresh
    stalls.stop();

    settle(100);
    const double sortName = clickHeader(browser, ServerListModel::Name);
    settle(100);
    const double sortPing = clickHeader(browser, ServerListModel::Ping);
    settle(100);
    const double sortPlayers = clickHeader(browser, ServerListModel::Players);
    settle(100);
    const double key = typeKey(browser, Qt::Key_D);
    settle(100);
    const double keyBack = typeKey(browser, Qt::Key_Backspace);
    settle(100);
    const double reading = untilPainted(*BrowserParts(browser).serverView->viewport(),
                                        [&] { form.QuakeWorldCharacters1->trigger(); });
    std::printf("servers %d fill %.1f stall %.1f sort-name %.1f sort-ping %.1f sort-players %.1f "
                "key %.1f key-back %.1f reading %.1f rss %.1f\n",
                servers, fillMs, stalls.longestMs(), sortName, sortPing, sortPlayers, key, keyBack,
                reading, peakResidentMb());
    return 0;
}
