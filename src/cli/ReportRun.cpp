// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ReportRun.h"

#include "cli/Interruption.h"
#include "cli/Messages.h"
#include "cli/OutputStream.h"
#include "cli/ProgressLine.h"
#include "cli/ReportWriter.h"

ReportRun::ReportRun(Report& report, OutputStream& out, ProgressLine& progress,
                     const Selection& selection)
    : report_(report), out_(out), progress_(progress), selection_(selection)
{
}

void ReportRun::take(const ServerResult& result)
{
    allAnswered_ = allAnswered_ && result.status == ServerResult::Status::Ok;
    // An address list has no room for what went wrong with an address.
    if (selection_.addressesOnly && !selection_.filters() && listLine(result).isEmpty())
        tell(Messages::notListed(result.address, result.errorText));
    if (!isSelected(result, selection_))
        return;
    if (selection_.sort)
        sorted_.push_back(result);
    else
        pending_ += entry(result);
}

QByteArray ReportRun::entry(const ServerResult& result)
{
    return selection_.addressesOnly ? listLine(result) : report_.entry(result);
}

bool ReportRun::flush(const QueryProgress& progress)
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

void ReportRun::tell(const QString& message)
{
    progress_.clear();
    Messages::complain(message);
}

void ReportRun::finish()
{
    progress_.clear();
    if (selection_.sort) {
        sortResults(sorted_, *selection_.sort, selection_.reading);
        for (const ServerResult& result : sorted_)
            pending_ += entry(result);
        sorted_.clear();
    }
    if (!pending_.isEmpty())
        out_.write(pending_);
    pending_.clear();
}
