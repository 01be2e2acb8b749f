// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// brannix-query: the status of QuakeWorld servers on the command line.
#include "cli/CommandLine.h"
#include "cli/ReportWriter.h"
#include "cli/ServerResult.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brannix-query"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRANNIX_VERSION));
    int exitCode = 0;
    const std::optional<QueryRequest> request = parseCommandLine(app, exitCode);
    if (!request)
        return exitCode;
    const std::vector<ServerResult> results = queryServers(request->addresses, request->engine);
    const QByteArray report = request->json ? writeJson(results, request->report.reading)
                                            : writeText(results, request->report);
    std::fwrite(report.constData(), 1, std::size_t(report.size()), stdout);
    std::fflush(stdout);
    return allAnswered(results) ? 0 : 1;
}
