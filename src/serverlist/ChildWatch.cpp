// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ChildWatch.h"

#include "serverlist/ClientLog.h"

#include <QCoreApplication>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Waits for one child from the event loop without blocking it. A process descriptor wakes the
// watch when the child ends, or a timer polls where none could be opened, and both lead to the
// same reap. The reap stops the wake-ups, reports the status and schedules the deletion that
// closes the descriptors.
constexpr int kPollMs = 250;

// Through syscall(): Debian 12's <sys/pidfd.h> declares it without C linkage.
int pidfdOpen(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

ChildWatch* ChildWatch::watch(pid_t pid, Log log) { return new ChildWatch(pid, log); }

ChildWatch::ChildWatch(pid_t pid, Log log)
    : QObject(QCoreApplication::instance()), pid_(pid), log_(log), pidfd_(pidfdOpen(pid))
{
    if (pidfd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ChildWatch::reapIfEnded);
    } else {
        connect(&poll_, &QTimer::timeout, this, &ChildWatch::reapIfEnded);
        poll_.start(kPollMs);
    }
    if (log_.fd >= 0 && log_.checkEvery.count() > 0) {
        connect(&logCheck_, &QTimer::timeout, this, &ChildWatch::checkLog);
        logCheck_.start(log_.checkEvery);
    }
}

ChildWatch::~ChildWatch()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    notifier_.reset();
    if (pidfd_ >= 0)
        ::close(pidfd_);
    if (log_.fd >= 0)
        ::close(log_.fd);
}

void ChildWatch::reapIfEnded()
{
    int status = 0;
    const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
    // Still running or interrupted: the notifier or the poll stays on and calls again.
    if (reaped == 0 || (reaped < 0 && errno == EINTR))
        return;
    if (reaped != pid_)
        status = kReapedElsewhere;
    notifier_.reset();
    poll_.stop();
    logCheck_.stop();
    emit exited(status);
    // Deleted only after the signal, since directly connected slots may still read the log
    // descriptor.
    deleteLater();
}

void ChildWatch::checkLog() { ClientLog::cutWhenLarger(log_.fd, log_.limit); }
