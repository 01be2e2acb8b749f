// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/types.h>

#include <chrono>
#include <memory>

// Reaps a child of this process as soon as it ends, so that no zombie
// stays while the program runs, and keeps the child's log within its
// limit meanwhile. It lives under the application object, not under who
// started the child: the child outlives its launcher, and is left to run
// when the application goes. It deletes itself once the child is reaped.
class ChildWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kReapedElsewhere = -1;

    struct Log {
        int fd = -1;  // taken over, closed with the watch; -1: none
        qint64 limit = 0;
        std::chrono::milliseconds checkEvery{0};
    };

    // Needs a QCoreApplication; runs in its thread's event loop.
    static ChildWatch* watch(pid_t pid, Log log);
    ~ChildWatch() override;

    pid_t pid() const { return pid_; }
    // The child's log, open until the watch goes; -1 without one.
    int logDescriptor() const { return log_.fd; }

signals:
    // The child ended, with the status waitpid() gave (kReapedElsewhere
    // when something else of the process took it); the watch goes next.
    void exited(int waitStatus);

private:
    ChildWatch(pid_t pid, Log log);
    void reapIfEnded();
    void checkLog();

    pid_t pid_;
    Log log_;
    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer poll_;  // in place of the notifier where pidfd_open is missing
    QTimer logCheck_;
};
