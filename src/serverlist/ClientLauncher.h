// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ClientLog.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>

class ChildWatch;

struct LaunchResult {
    qint64 pid = 0;   // 0: not started
    QString error;    // why not: "Cannot start ezquake: No such file or directory"
    QString warning;  // started, but its output is not kept (ClientLog::openFailureText)

    bool started() const { return pid > 0; }
};

struct LaunchLimits {
    // A client that ends sooner failed to start the game.
    std::chrono::milliseconds settle{5000};
    qint64 logBytes = ClientLog::kMaxBytes;
    std::chrono::milliseconds logCheck{10000};
};

// Starts the QuakeWorld client (spawnInSession: no shell, a session of its
// own, the folder given), its output going to the log file (ClientLog:
// one run a file). A client that ends within the settle time is reported
// with the log's last line, as "ezquake exited with status 1: Couldn't
// load gfx/palette.lmp"; one that keeps running is left alone: it is
// never stopped, neither when the launcher goes nor when the application
// quits, and it is reaped whenever it ends while the application runs
// (ChildWatch). Lives in the application's thread.
class ClientLauncher : public QObject {
    Q_OBJECT
public:
    explicit ClientLauncher(QString logFile, LaunchLimits limits = {}, QObject* parent = nullptr);

    // command: the program and its arguments, as JoinPlan gives them.
    LaunchResult launch(const QStringList& command, const QString& folder);

signals:
    // The client still runs after the settle time: the game is on.
    void keptRunning(qint64 pid);
    // The client ended: early (within the settle time, it failed) or after
    // playing. The message names the program, its status and, when early,
    // the log's last line: for a status line or a dialog, as plain text.
    void exited(qint64 pid, bool early, const QString& message);

private:
    void follow(ChildWatch* watch, const QString& program);

    QString logFile_;
    LaunchLimits limits_;
};

// "ezquake exited with status 1: <last line>", "ezquake was ended by signal
// 11 (Segmentation fault)"; the last line only when there is one.
QString clientExitText(const QString& program, int waitStatus, const QString& lastLine);
