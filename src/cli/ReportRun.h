// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"

#include <QByteArray>

class OutputStream;
class ProgressLine;
class Report;

// Writes the report of a run as its results come, once a round, and ends
// the run when standard output fails or Ctrl+C was pressed.
class ReportRun : public ResultSink {
public:
    ReportRun(Report& report, OutputStream& out, ProgressLine& progress);

    void take(const ServerResult& result) override;
    bool roundDone(const QueryProgress& progress) override;

    bool allAnswered() const { return allAnswered_; }

private:
    Report& report_;
    OutputStream& out_;
    ProgressLine& progress_;
    QByteArray pending_;
    bool allAnswered_ = true;
};
