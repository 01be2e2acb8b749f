// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The client's standard output and error, kept in a file of the data
// folder, one run a file: a new run keeps the last run's log as NAME.1
// (the one before goes) and begins an empty one.
namespace ClientLog {

// While Brannix runs, a log that grows past this is emptied (with a line
// that says so): a client that talks for days cannot fill the disk.
inline constexpr qint64 kMaxBytes = qint64(8) << 20;
// Of the log's end, this much is read for its last line.
inline constexpr qint64 kTailBytes = 4096;
// A last line is shown with at most this many characters.
inline constexpr int kMaxLineLength = 200;

struct OpenedLog {
    int fd = -1;              // for reading and appending; -1 when not opened
    int error = 0;            // errno of the failed open
    bool notRegular = false;  // a folder, a pipe, a device: not used
};

// The new run's log, opened never through a link and never waiting on a
// pipe.
OpenedLog openForRun(const QString& fileName);

// Why the log could not be opened, after "The client's output".
QString openFailureText(const QString& fileName, const OpenedLog& log);

// The last line of the open log with more than blanks in it, trimmed,
// from its last kTailBytes: control characters show as U+FFFD, and a
// longer line is cut to kMaxLineLength characters with "…".
QString lastLine(int fd);

// Empties the log when it has grown past limit; true when it did.
bool cutWhenLarger(int fd, qint64 limit);

}  // namespace ClientLog
