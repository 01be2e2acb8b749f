// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// brannix-query: the status of QuakeWorld servers on the command line.
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Messages.h"
#include "cli/OutputStream.h"
#include "cli/ProgressLine.h"
#include "cli/QueryRun.h"
#include "cli/ReportRun.h"
#include "cli/ReportWriter.h"

#include <QCoreApplication>

#include <malloc.h>

namespace {

// The address column holds the masters' servers too.
QStringList columnAddresses(const QueryRequest& request)
{
    QStringList addresses = request.addresses;
    if (!request.masters.empty())
        addresses.append(QStringLiteral("255.255.255.255:65535"));
    return addresses;
}

int run(const QueryRequest& request, OutputStream& out)
{
    Interruption::catchInterrupt();
    Report report(request.json ? Report::Form::Json : Report::Form::Text, request.report,
                  columnAddresses(request));
    ProgressLine progress(!request.quiet);
    ReportRun reportRun(report, out, progress, request.selection);
    bool complete = true;
    if (request.selection.addressesOnly || out.write(report.opening())) {
        QueryRun queryRun(request, reportRun);
        queryRun.exec();
        complete = queryRun.complete();
    }
    reportRun.finish();
    // An interrupted JSON report still closes its array.
    if (!request.selection.addressesOnly)
        out.write(report.closing());
    out.drain();
    if (out.failed())
        return ExitStatus::kWriteError;
    if (Interruption::interrupted())
        return ExitStatus::kInterrupted;
    return reportRun.allAnswered() && complete ? ExitStatus::kAllAnswered
                                               : ExitStatus::kSomeNotAnswered;
}

// A run allocates and frees the replies of thousands of servers a second:
// the C library is kept from handing its heap back to the system and
// asking for it again each time (a tenth of the CPU of a large run).
void keepTheHeap()
{
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_TOP_PAD, 16 << 20);
}

}  // namespace

int main(int argc, char** argv)
{
    keepTheHeap();
    OutputStream::holdStandardDescriptors();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(Messages::kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANNIX_VERSION));
    OutputStream out;
    int exitCode = ExitStatus::kUsageError;
    QByteArray outputText;
    const std::optional<QueryRequest> request = parseCommandLine(app, exitCode, outputText);
    if (request)
        exitCode = run(*request, out);
    else
        out.write(outputText);
    out.drain();
    if (out.failed()) {
        out.reportFailure();
        return ExitStatus::kWriteError;
    }
    return exitCode;
}
