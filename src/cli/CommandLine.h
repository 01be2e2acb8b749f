// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ReportWriter.h"
#include "cli/Selection.h"
#include "engine/ServerSweep.h"

#include <QStringList>

#include <optional>
#include <vector>

class QCoreApplication;

// A master as given on the command line, split into host and port.
struct MasterAddress {
    QString given;
    AddressParts parts;
};

struct QueryRequest {
    QStringList addresses;
    std::vector<MasterAddress> masters;
    SweepOptions sweep;
    ReportOptions report;
    Selection selection;
    bool json = false;
    bool quiet = false;  // no progress line
};

// The request the command line makes, or nothing after a usage error (reported
// on standard error) or after --help and --version (their text, for
// standard output, in `outputText`); exitCode says which.
std::optional<QueryRequest> parseCommandLine(const QCoreApplication& app, int& exitCode,
                                             QByteArray& outputText);
