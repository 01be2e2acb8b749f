// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

struct SpawnResult {
    pid_t pid = -1;  // -1 when not started
    int error = 0;   // errno of the failure
};

// Starts command (the program, found on PATH when it has no '/', then its
// arguments) directly, without a shell, in a session of its own, in the
// folder (a relative program path is read from there), with standard
// input from /dev/null, standard output and error to outputFd (or
// /dev/null for -1), no other descriptor of ours, every signal at its
// default and none blocked. The child is not ours to stop: nothing ends
// it when this process ends.
SpawnResult spawnInSession(const QStringList& command, const QString& folder, int outputFd);
