// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyContent.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct EngineOptions;

// One address of the input and what became of it.
struct ServerResult {
    enum class Status { Ok, Timeout, Error, Invalid, NotAStatusReply };

    QString address;  // as given
    Status status = Status::Invalid;
    int errorCode = 0;  // Winsock number, for Error
    QString errorText;  // for Error and Invalid
    QString host;       // the resolved IPv4 address
    std::optional<quint16> port;
    int attempts = 0;
    std::optional<double> pingMs;
    bool afterRetry = false;
    bool truncated = false;             // the reply was cut at the datagram limit
    std::optional<ReplyContent> reply;  // for Ok
};

// How far a run is: servers asked (of all to ask) and answered.
struct QueryProgress {
    std::size_t asked = 0;
    std::size_t servers = 0;
    std::size_t answered = 0;
};

// Takes the results of a run as they are done.
class ResultSink {
public:
    virtual ~ResultSink() = default;
    // Each result once, in the order of the addresses, as soon as it and
    // all before it are done.
    virtual void take(const ServerResult& result) = 0;
    // After each round of the run; false ends the run early.
    virtual bool roundDone(const QueryProgress& progress) = 0;
};

// Checks, resolves and queries every address. An address given twice is
// queried once.
void queryServers(const QStringList& addresses, const EngineOptions& options, ResultSink& sink);
