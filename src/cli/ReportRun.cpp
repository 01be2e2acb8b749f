// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportRun.h"

#include "cli/Interruption.h"
#include "cli/OutputStream.h"
#include "cli/ProgressLine.h"
#include "cli/ReportWriter.h"

ReportRun::ReportRun(Report& report, OutputStream& out, ProgressLine& progress)
    : report_(report), out_(out), progress_(progress)
{
}

void ReportRun::take(const ServerResult& result)
{
    pending_ += report_.entry(result);
    allAnswered_ = allAnswered_ && result.status == ServerResult::Status::Ok;
}

bool ReportRun::roundDone(const QueryProgress& progress)
{
    if (!pending_.isEmpty()) {
        progress_.clear();
        out_.write(pending_);
        pending_.clear();
    }
    if (out_.failed() || Interruption::interrupted())
        return false;
    progress_.show(progress);
    return true;
}
