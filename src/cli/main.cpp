// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// brannix-query: the status of QuakeWorld servers on the command line.
#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/Messages.h"
#include "cli/OutputStream.h"
#include "cli/ProgressLine.h"
#include "cli/ReportRun.h"
#include "cli/ReportWriter.h"

#include <QCoreApplication>

namespace {

int run(const QueryRequest& request, OutputStream& out)
{
    Interruption::catchInterrupt();
    Report report(request.json ? Report::Form::Json : Report::Form::Text, request.report,
                  request.addresses);
    ProgressLine progress(!request.quiet);
    ReportRun reportRun(report, out, progress);
    if (out.write(report.opening()))
        queryServers(request.addresses, request.engine, reportRun);
    progress.clear();
    // An interrupted JSON report still closes its array.
    out.write(report.closing());
    if (out.failed())
        return ExitStatus::kWriteError;
    if (Interruption::interrupted())
        return ExitStatus::kInterrupted;
    return reportRun.allAnswered() ? ExitStatus::kAllAnswered : ExitStatus::kSomeNotAnswered;
}

}  // namespace

int main(int argc, char** argv)
{
    OutputStream::holdStandardDescriptors();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(Messages::kProgramName);
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANNIX_VERSION));
    OutputStream out;
    int exitCode = ExitStatus::kUsageError;
    QByteArray toldOnOutput;
    const std::optional<QueryRequest> request = parseCommandLine(app, exitCode, toldOnOutput);
    if (request)
        exitCode = run(*request, out);
    else
        out.write(toldOnOutput);
    if (out.failed()) {
        out.tellFailure();
        return ExitStatus::kWriteError;
    }
    return exitCode;
}
