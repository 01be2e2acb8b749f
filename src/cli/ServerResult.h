// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ReplyContent.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct EngineOptions;

// One address of the input and what became of it.
struct ServerResult {
    enum class Status { Ok, Timeout, Error, Invalid };

    QString address;  // as given
    Status status = Status::Invalid;
    int errorCode = 0;  // Winsock number, for Error
    QString errorText;  // for Error and Invalid
    QString host;       // the resolved IPv4 address
    std::optional<quint16> port;
    int attempts = 0;
    std::optional<double> pingMs;
    bool afterRetry = false;
    std::optional<ReplyContent> reply;  // for Ok
};

// Checks, resolves and queries every address; the results keep the order
// of the addresses. An address given twice is queried once.
std::vector<ServerResult> queryServers(const QStringList& addresses, const EngineOptions& options);

bool allAnswered(const std::vector<ServerResult>& results);
