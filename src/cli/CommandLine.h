// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/QueryEngine.h"
#include "cli/ReportWriter.h"

#include <QStringList>

#include <optional>

class QCoreApplication;

struct QueryRequest {
    QStringList addresses;
    EngineOptions engine;
    ReportOptions report;
    bool json = false;
    bool quiet = false;  // no progress line
};

// The request the command line makes, or nothing after a usage error (told
// on standard error) or after --help and --version (their text, for
// standard output, in `toldOnOutput`); exitCode says which.
std::optional<QueryRequest> parseCommandLine(const QCoreApplication& app, int& exitCode,
                                             QByteArray& toldOnOutput);
