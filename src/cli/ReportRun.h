// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/Selection.h"
#include "cli/ServerResult.h"

#include <QByteArray>

#include <vector>

class OutputStream;
class ProgressLine;
class Report;

// Writes the report of a run as its results come, keeping those the
// selection keeps; a sorted report is kept back until the end. Says when
// the run should end: standard output failed, or Ctrl+C was pressed.
class ReportRun {
public:
    ReportRun(Report& report, OutputStream& out, ProgressLine& progress,
              const Selection& selection);

    // Each result once, in the order of the run.
    void add(const ServerResult& result);
    bool hasPending() const { return !pending_.isEmpty(); }
    // Writes what was added; false when the run is to end.
    bool flush(const QueryProgress& progress);
    // One line on standard error, the progress line out of its way.
    void complain(const QString& message);
    // The sorted report, when sorted; then nothing more is written.
    void finish();

    bool allAnswered() const { return allAnswered_; }

private:
    // Written out at once when this much is waiting.
    static constexpr qsizetype kMostPendingBytes = 256 * 1024;

    QByteArray entry(const ServerResult& result);
    void writePending();

    Report& report_;
    OutputStream& out_;
    ProgressLine& progress_;
    Selection selection_;
    QByteArray pending_;
    std::vector<ServerResult> sorted_;
    bool allAnswered_ = true;
};
