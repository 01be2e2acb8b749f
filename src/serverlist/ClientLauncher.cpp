// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ClientLauncher.h"

#include "serverlist/ChildWatch.h"
#include "serverlist/SessionSpawn.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Starts a program in a given folder and reports what becomes of it. launch() checks the folder,
// opens the log and spawns; a failure comes back as pid 0 with a text. After a successful spawn
// the log descriptor passes to a ChildWatch, and follow() turns its exit and a settle timer into
// signals.
QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// errno of entering the folder, 0 when it can be entered.
int folderError(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

QString statusText(int waitStatus)
{
    // Tested before the wait macros, which would read a status into this marker that waitpid()
    // never gave.
    if (waitStatus == ChildWatch::kReapedElsewhere)
        return QStringLiteral("exited");
    if (WIFSIGNALED(waitStatus))
        return QStringLiteral("was ended by signal %1 (%2)")
            .arg(WTERMSIG(waitStatus))
            .arg(QString::fromLocal8Bit(::strsignal(WTERMSIG(waitStatus))));
    return QStringLiteral("exited with status %1").arg(WEXITSTATUS(waitStatus));
}

}  // namespace

// With a last line the text reads, for instance, "client exited with status 1: bad option".
QString clientExitText(const QString& program, int waitStatus, const QString& lastLine)
{
    const QString text = program + u' ' + statusText(waitStatus);
    return lastLine.isEmpty() ? text : text + QStringLiteral(": ") + lastLine;
}

ClientLauncher::ClientLauncher(QString logFile, LaunchLimits limits, QObject* parent)
    : QObject(parent), logFile_(std::move(logFile)), limits_(limits)
{
}

LaunchResult ClientLauncher::launch(const QStringList& command, const QString& folder)
{
    // value(0) yields an empty string for an empty command, where indexing would be out of range.
    const QString program = QFileInfo(command.value(0)).fileName();
    if (const int error = folderError(folder))
        return {0,
                QStringLiteral("Cannot start %1 in %2: %3").arg(program, folder, systemText(error)),
                {}};
    const ClientLog::OpenedLog log = ClientLog::openForRun(logFile_);
    const SpawnResult spawned = spawnInSession(command, folder, log.fd);
    if (spawned.pid < 0) {
        // No watch has taken the descriptor over yet, so it is closed here.
        if (log.fd >= 0)
            ::close(log.fd);
        return {
            0, QStringLiteral("Cannot start %1: %2").arg(program, systemText(spawned.error)), {}};
    }
    // The watch reaps from the event loop only, so even a child that has already ended is not
    // reported before follow() has connected.
    follow(ChildWatch::watch(spawned.pid, {log.fd, limits_.logBytes, limits_.logCheck}), program);
    // A log that could not be opened does not stop the launch: the pid is returned along with the
    // reason.
    return {spawned.pid, {}, log.fd < 0 ? ClientLog::openFailureText(logFile_, log) : QString()};
}

void ClientLauncher::follow(ChildWatch* watch, const QString& program)
{
    const qint64 pid = watch->pid();
    QElapsedTimer age;
    age.start();
    // Shared, because both lambdas run after this function has returned; it keeps the timer from
    // announcing a child that has already ended.
    const auto ended = std::make_shared<bool>(false);
    QTimer::singleShot(limits_.settle, this, [this, ended, pid] {
        if (!*ended)
            emit keptRunning(pid);
    });
    connect(watch, &ChildWatch::exited, this, [this, watch, program, pid, age, ended](int status) {
        *ended = true;
        const bool early = age.elapsed() < limits_.settle.count();
        const int log = watch->logDescriptor();
        // The log's last line is read only for an early exit, while the watch still holds the
        // descriptor open.
        const QString last = early && log >= 0 ? ClientLog::lastLine(log) : QString();
        emit exited(pid, early, clientExitText(program, status, last));
    });
}
