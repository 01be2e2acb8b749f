// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// A long session in the real windows on Qt's offscreen platform: many
// queries through Info, each waited for through the event loop, printing
// the resident memory, the open file descriptors and the Qt objects at the
// start, at every 1,000 queries and at the end, and whether anything grew
// after the first 1,000.
//   BRANNIX_BENCH_SERVER_PORT=N  a QuakeWorld server on 127.0.0.1:N (the
//                                answered queries are left out without it)
//   BRANNIX_LONG_SCALE=F         every count multiplied by F (default 1)
//
// Qt objects are counted by walking the tree of every top-level widget and
// of the application object's children; each object is counted once.
#include "platform/Dialogs.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "program/Program.h"
#include "query/StatusExchange.h"
#include "support/WorkFolder.h"
#include "udppeer/UdpPeer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

namespace {

constexpr int kStep = 1000;
constexpr long kMemoryLimitKb = 1024;
constexpr int kQueryTimeoutMs = 15000;

struct Figures {
    long residentKb = 0;
    int descriptors = 0;
    int objects = 0;
};

long residentKb()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int openDescriptors()
{
    // The listing itself holds one descriptor while it reads.
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size())
           - 1;
}

void collect(QObject* object, std::set<const QObject*>& seen)
{
    if (!seen.insert(object).second)
        return;
    for (QObject* child : object->children())
        collect(child, seen);
}

int qtObjects()
{
    std::set<const QObject*> seen;
    collect(QCoreApplication::instance(), seen);
    for (QWidget* widget : QApplication::topLevelWidgets())
        collect(widget, seen);
    return int(seen.size());
}

Figures measure()
{
    QApplication::processEvents();
    return {residentKb(), openDescriptors(), qtObjects()};
}

void print(const char* phase, int done, const Figures& f)
{
    std::printf("    %-18s %6d queries: RSS %7.2f MB, %3d descriptors, %5d Qt objects\n", phase,
                done, f.residentKb / 1024.0, f.descriptors, f.objects);
    std::fflush(stdout);
}

// The real window's query, waited for through the event loop until `done`
// says it has ended; false when it did not end in time.
bool runQuery(TForm1& form, const std::function<bool()>& done)
{
    form.BitBtn1Click();
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > kQueryTimeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QApplication::processEvents();  // the repaint the answer causes
    return true;
}

// `count` queries to host:port; true when every one ended as `done` says
// and nothing grew after the first 1,000.
bool phase(const char* name, TForm1& form, const QString& host, const QString& port, int count,
           const std::function<bool()>& done)
{
    std::printf("==> %s: %d queries to %s:%s\n", name, count, qPrintable(host), qPrintable(port));
    form.addr->setText(host);
    form.cp->setText(port);
    const Figures start = measure();
    print(name, 0, start);
    Figures afterFirst = start;
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= count; ++n) {
        if (!runQuery(form, done)) {
            std::printf("    query %d did not end\n", n);
            return false;
        }
        if (n % kStep == 0 || n == count) {
            const Figures now = measure();
            print(name, n, now);
            if (n == kStep)
                afterFirst = now;
        }
    }
    const Figures end = measure();
    const long grownKb = end.residentKb - afterFirst.residentKb;
    const int grownFds = end.descriptors - afterFirst.descriptors;
    const int grownObjects = end.objects - afterFirst.objects;
    const bool kept = grownKb < kMemoryLimitKb && grownFds <= 0;
    std::printf("    %s: RSS %+ld kB, descriptors %+d, Qt objects %+d: %s"
                " (limits: under 1 MB and 0 descriptors); %.2f ms per query\n",
                count > kStep ? "after the first 1000" : "since the start", grownKb, grownFds,
                grownObjects, kept ? "within the limits" : "GROWTH BEYOND THE LIMITS",
                double(clock.elapsed()) / count);
    return kept;
}

// A loopback port that nothing listens on: bound once, then released.
QString closedPort() { return QString::number(udppeer::UdpPeer::unusedPort()); }

int scaled(int count)
{
    const char* scale = std::getenv("BRANNIX_LONG_SCALE");
    const double factor = scale ? std::atof(scale) : 1.0;
    return std::max(1, int(count * (factor > 0 ? factor : 1.0)));
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    WorkFolder folder;  // the address list file goes to the working folder
    if (!folder.isValid())
        return 2;
    auto& dialogs = folder.dialogs;
    const auto lastDialog = [&dialogs] { return dialogs.back().text; };
    ProgramWindows windows;
    TForm1& form = windows.form1;
    form.show();
    QApplication::processEvents();
    dialogs.clear();  // the first start's note about the new address list

    bool kept = true;
    const QByteArray serverPort = qgetenv("BRANNIX_BENCH_SERVER_PORT");
    if (!serverPort.isEmpty()) {
        kept &=
            phase("answered", form, QStringLiteral("127.0.0.1"), QString::fromLatin1(serverPort),
                  scaled(10000), [&] { return !form.tot->isHidden() || !dialogs.empty(); });
        if (!dialogs.empty()) {
            std::printf("    a query failed: %s\n", qPrintable(lastDialog()));
            return 1;
        }
    } else {
        std::printf("==> answered: no server given (BRANNIX_BENCH_SERVER_PORT), left out\n");
    }

    // Each failure's dialog is answered at once by the presenter.
    const auto failed = [&](const QString& expected) {
        return [&, expected] {
            if (dialogs.empty())
                return false;
            const QString shown = lastDialog();
            dialogs.clear();
            if (shown != expected) {
                std::printf("    unexpected dialog: %s\n", qPrintable(shown));
                std::exit(1);
            }
            return true;
        };
    };
    kept &= phase("closed port", form, QStringLiteral("127.0.0.1"), closedPort(), scaled(2000),
                  failed(QStringLiteral("Connection reset by peer")));
    kept &= phase("unresolvable host", form, QStringLiteral("no-such-host..invalid"),
                  QString::number(kDefaultPort), scaled(2000),
                  failed(QStringLiteral("Host not found")));
    std::printf("==> long session: %s\n", kept ? "nothing grew beyond the limits" : "GREW");
    return kept ? 0 : 1;
}
