// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The client launcher with the stand-in client: an early end reported with
// the log's last line, a start that fails reported with the system's
// reason, and a client that runs on in its own session, beyond the
// launcher and the application, reaped whenever it ends while the
// application runs.
#include "serverlist/LaunchedClients.h"

#include "serverlist/ClientLauncher.h"
#include "serverlist/ClientLog.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

using namespace std::chrono_literals;

const QString kStandIn = QStringLiteral(QWCLIENT_EXE);
const char kLaunchAndQuit[] = "--launch-and-quit";

// A short settle time: a client that runs this long has kept running.
LaunchLimits quick() { return {300ms, ClientLog::kMaxBytes, 10s}; }

// The stand-in that starts and stays (a minute at most, in case a test
// breaks off before it stops it).
QStringList staying(const QStringList& options = {})
{
    return QStringList{kStandIn, u"--quit-after"_qs, u"60"_qs} + options;
}

bool isRunning(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_qs.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) != "Z";
}

bool isGone(qint64 pid) { return !QFile::exists(u"/proc/%1"_qs.arg(pid)); }

QString linkOf(const QString& path) { return QFileInfo(path).symLinkTarget(); }

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Fixture {
public:
    // The program's own settle time by default: a slow machine makes no
    // early end look like a late one.
    explicit Fixture(LaunchLimits limits = {})
        : log(dir.filePath(u"client.log"_qs)),
          launcher(std::make_unique<ClientLauncher>(log, limits))
    {
    }

    LaunchResult launch(const QStringList& command, const QString& folder = {})
    {
        const LaunchResult result =
            launcher->launch(command, folder.isEmpty() ? dir.path() : folder);
        if (result.started())
            clients.add(result.pid);
        return result;
    }

    QTemporaryDir dir;
    QString log;
    std::unique_ptr<ClientLauncher> launcher;
    LaunchedClients clients;
};

// The program in the child's place for outlivesTheApplication: an
// application that starts the client and quits at once.
int launchAndQuit(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList words = application.arguments().mid(2);
    ClientLauncher launcher(words.value(1));
    const LaunchResult result = launcher.launch(words.mid(2), words.value(0));
    std::printf("%lld\n", result.pid);
    return result.started() ? 0 : 1;
}

}  // namespace

class ClientLauncherTest : public QObject {
    Q_OBJECT
private slots:
    void earlyEndReportedWithTheLastLine();
    void earlyOrKeptNeverBoth();
    void endBySignalReported();
    void cannotStart_data();
    void cannotStart();
    void runsOnInASessionOfItsOwn();
    void outlivesTheApplication();
    void logKeptOneRunAFile();
    void logKeptWithinItsLimit();
    void logThatCannotBeWritten();
    void lastLineMadeSafe_data();
    void lastLineMadeSafe();
};

void ClientLauncherTest::earlyEndReportedWithTheLastLine()
{
    Fixture f;
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    const LaunchResult result = f.launch({kStandIn, u"--print-lines"_qs, u"3"_qs, u"--fail"_qs,
                                          u"1"_qs, u"Couldn't load gfx/palette.lmp"_qs});
    QVERIFY(result.started());
    QVERIFY(result.error.isEmpty() && result.warning.isEmpty());
    QVERIFY(exited.wait(10000));
    QCOMPARE(exited.first().value(0).toLongLong(), result.pid);
    QCOMPARE(exited.first().value(1).toBool(), true);
    QCOMPARE(exited.first().value(2).toString(),
             u"brannix-qwclient exited with status 1: Couldn't load gfx/palette.lmp"_qs);
    QVERIFY(contents(f.log).startsWith("brannix-qwclient: stand-in QuakeWorld client\n"
                                       "console line 1\n"));
    QTRY_VERIFY(isGone(result.pid));  // reaped
}

// Around the settle time a client is reported either as ended early or as
// kept running, never as both.
void ClientLauncherTest::earlyOrKeptNeverBoth()
{
    Fixture f(quick());
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    QSignalSpy kept(f.launcher.get(), &ClientLauncher::keptRunning);
    for (int run = 0; run < 3; ++run)
        f.launch({kStandIn, u"--fail"_qs, u"0"_qs, u"bye"_qs});
    QTRY_COMPARE_WITH_TIMEOUT(exited.size(), 3, 10000);
    // Each run's settle timer emits keptRunning unless it ended early:
    // every one of those timers has fired after twice the settle time.
    QTest::qWait(2 * quick().settle.count());
    int early = 0;
    for (const QList<QVariant>& signal : exited)
        early += signal.value(1).toBool() ? 1 : 0;
    QCOMPARE(kept.size(), 3 - early);
}

void ClientLauncherTest::endBySignalReported()
{
    Fixture f;
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    const LaunchResult result = f.launch(staying());
    QTRY_VERIFY(contents(f.log).contains("stand-in"));
    f.clients.stopAll(SIGKILL);
    QVERIFY(exited.wait(10000));
    QCOMPARE(exited.first().value(1).toBool(), true);
    QCOMPARE(exited.first().value(2).toString(),
             u"brannix-qwclient was ended by signal 9 (Killed): brannix-qwclient: stand-in "
             "QuakeWorld client"_qs);
}

void ClientLauncherTest::cannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");  // under the test's folder
    QTest::addColumn<QString>("error");
    QTest::newRow("not found") << u"/nonexistent/ezquake"_qs << QString()
                               << u"Cannot start ezquake: No such file or directory"_qs;
    QTest::newRow("not on PATH") << u"brannix-no-such-client"_qs << QString()
                                 << u"Cannot start brannix-no-such-client: No such file or "
                                    "directory"_qs;
    QTest::newRow("not executable")
        << u"plain.txt"_qs << QString() << u"Cannot start plain.txt: Permission denied"_qs;
    QTest::newRow("no such folder") << kStandIn << u"missing"_qs
                                    << u"Cannot start brannix-qwclient in %1/missing: No such "
                                       "file or directory"_qs;
    QTest::newRow("a file for a folder") << kStandIn << u"plain.txt"_qs
                                         << u"Cannot start brannix-qwclient in %1/plain.txt: Not "
                                            "a directory"_qs;
}

void ClientLauncherTest::cannotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    Fixture f;
    const QString plain = f.dir.filePath(u"plain.txt"_qs);
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    if (program == u"plain.txt"_qs)
        program = plain;
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    const LaunchResult result =
        f.launch({program}, folder.isEmpty() ? QString() : f.dir.filePath(folder));
    QVERIFY(!result.started());
    QCOMPARE(result.error, error.contains(u"%1"_qs) ? error.arg(f.dir.path()) : error);
    // No child was started, so nothing watches one: an exit emitted anyway
    // could only be on its way in the event queue.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(exited.isEmpty());
}

void ClientLauncherTest::runsOnInASessionOfItsOwn()
{
    Fixture f(quick());
    // A descriptor of ours that the child would inherit, were it not closed.
    const QString marker = f.dir.filePath(u"marker"_qs);
    const int inheritable = ::open(QFile::encodeName(marker).constData(), O_CREAT | O_RDWR, 0600);
    QVERIFY(inheritable >= 0);
    QSignalSpy kept(f.launcher.get(), &ClientLauncher::keptRunning);
    const LaunchResult result = f.launch(staying());
    ::close(inheritable);
    QVERIFY(result.started());
    QVERIFY(kept.wait(5000));
    QCOMPARE(kept.first().value(0).toLongLong(), result.pid);
    const pid_t pid = pid_t(result.pid);
    QCOMPARE(::getsid(pid), pid);
    QCOMPARE(linkOf(u"/proc/%1/cwd"_qs.arg(pid)), f.dir.path());
    QCOMPARE(linkOf(u"/proc/%1/fd/0"_qs.arg(pid)), u"/dev/null"_qs);
    QCOMPARE(linkOf(u"/proc/%1/fd/1"_qs.arg(pid)), f.log);
    QCOMPARE(linkOf(u"/proc/%1/fd/2"_qs.arg(pid)), f.log);
    const QDir fds(u"/proc/%1/fd"_qs.arg(pid));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        QVERIFY2(linkOf(fds.filePath(fd)) != marker, qPrintable(fd));

    // The launcher goes; the client runs on, and is reaped once it ends.
    f.launcher.reset();
    // A signal the launcher sent on its way out would have ended the
    // client within this time; that it did not is what is checked.
    QTest::qWait(200);
    QVERIFY(isRunning(pid));
    f.clients.stopAll();
    QTRY_VERIFY(isGone(pid));
}

void ClientLauncherTest::outlivesTheApplication()
{
    QTemporaryDir dir;
    QProcess brannix;
    brannix.start(
        QCoreApplication::applicationFilePath(),
        QStringList{QString::fromLatin1(kLaunchAndQuit), dir.path(), dir.filePath(u"client.log"_qs)}
            + staying());
    QVERIFY(brannix.waitForFinished(10000));
    QCOMPARE(brannix.exitCode(), 0);
    const qint64 pid = brannix.readAllStandardOutput().trimmed().toLongLong();
    QVERIFY(pid > 0);
    const int pidfd = pidfdOpen(pid);
    QVERIFY(pidfd >= 0);
    // A hang-up or signal from the program's end would have ended the
    // client within this time; that it did not is what is checked.
    QTest::qWait(300);
    QVERIFY(isRunning(pid));
    QCOMPARE(linkOf(u"/proc/%1/exe"_qs.arg(pid)), QFileInfo(kStandIn).canonicalFilePath());
    QCOMPARE(::getsid(pid_t(pid)), pid_t(pid));
    QCOMPARE(pidfdSignal(pidfd, SIGTERM), 0);
    ::close(pidfd);
}

void ClientLauncherTest::logKeptOneRunAFile()
{
    Fixture f;
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    f.launch({kStandIn, u"--print-lines"_qs, u"1"_qs, u"--fail"_qs, u"0"_qs, u"first run"_qs});
    QVERIFY(exited.wait(10000));
    f.launch({kStandIn, u"--fail"_qs, u"0"_qs, u"second run"_qs});
    QVERIFY(exited.wait(10000));
    f.launch({kStandIn, u"--fail"_qs, u"0"_qs, u"third run"_qs});
    QVERIFY(exited.wait(10000));
    QCOMPARE(exited.last().value(2).toString(),
             u"brannix-qwclient exited with status 0: third run"_qs);
    QVERIFY(contents(f.log).contains("third run"));
    QVERIFY(!contents(f.log).contains("second run"));
    QVERIFY(contents(f.log + u".1"_qs).contains("second run"));
    QVERIFY(!QFile::exists(f.log + u".2"_qs));
}

void ClientLauncherTest::logKeptWithinItsLimit()
{
    Fixture f({300ms, 4096, 50ms});
    const LaunchResult result = f.launch(staying({u"--print-lines"_qs, u"20000"_qs}));
    QVERIFY(result.started());
    QTRY_VERIFY(contents(f.log).startsWith("[Brannix emptied this log"));
    QVERIFY(QFileInfo(f.log).size() <= 4096);
}

void ClientLauncherTest::logThatCannotBeWritten()
{
    Fixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(u"client.log"_qs));
    QSignalSpy exited(f.launcher.get(), &ClientLauncher::exited);
    const LaunchResult result = f.launch({kStandIn, u"--fail"_qs, u"2"_qs, u"no log"_qs});
    QVERIFY(result.started());
    QCOMPARE(result.warning, u"The client's output is not kept: %1 cannot be written (Is a "
                             "directory)."_qs.arg(f.log));
    QVERIFY(exited.wait(10000));
    QCOMPARE(exited.first().value(2).toString(), u"brannix-qwclient exited with status 2"_qs);
}

void ClientLauncherTest::lastLineMadeSafe_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("the last with text") << QByteArray("one\ntwo\n\n  \t\n\n") << u"two"_qs;
    QTest::newRow("without a newline") << QByteArray("one\ntwo") << u"two"_qs;
    QTest::newRow("trimmed, with its carriage return")
        << QByteArray("  Error: x \r\n") << u"Error: x"_qs;
    QTest::newRow("control characters")
        << QByteArray("\x1b[31mred\x07\x7f") << u"\uFFFD[31mred\uFFFD\uFFFD"_qs;
    QTest::newRow("not UTF-8") << QByteArray("bad \xff byte") << u"bad \uFFFD byte"_qs;
    QTest::newRow("too long") << QByteArray(300, 'x')
                              << QString(ClientLog::kMaxLineLength - 1, u'x') + u"\u2026"_qs;
    QTest::newRow("only the tail is read")
        << QByteArray("first\n") + QByteArray(ClientLog::kTailBytes, ' ') << QString();
}

void ClientLauncherTest::lastLineMadeSafe()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, line);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(log);
    file.flush();
    QCOMPARE(ClientLog::lastLine(int(file.handle())), line);
}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kLaunchAndQuit) == 0)
        return launchAndQuit(argc, argv);
    QCoreApplication application(argc, argv);
    ClientLauncherTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_client_launcher.moc"
