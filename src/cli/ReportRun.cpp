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

void ReportRun::add(const ServerResult& result)
{
    allAnswered_ = allAnswered_ && result.status == ServerResult::Status::Ok;
    // An address list has no room for what went wrong with an address.
    if (selection_.addressesOnly && !selection_.filters() && listLine(result).isEmpty())
        complain(Messages::notListed(result.address, result.errorText));
    if (!isSelected(result, selection_))
        return;
    if (selection_.sort) {
        sorted_.push_back(result);
        return;
    }
    pending_ += entry(result);
    // A burst of results (all that waited for a slow server before them)
    // goes out as it is written, not held whole.
    if (pending_.size() >= kMostPendingBytes)
        writePending();
}

void ReportRun::writePending()
{
    if (pending_.isEmpty())
        return;
    progress_.clear();
    out_.write(pending_);
    pending_.clear();
}

QByteArray ReportRun::entry(const ServerResult& result)
{
    return selection_.addressesOnly ? listLine(result) : report_.entry(result);
}

bool ReportRun::flush(const QueryProgress& progress)
{
    writePending();
    if (out_.failed() || Interruption::interrupted())
        return false;
    if (progress_.enabled())
        out_.drain();  // on one terminal, the lines before the progress line
    progress_.show(progress);
    return true;
}

void ReportRun::complain(const QString& message)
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
    writePending();
}
