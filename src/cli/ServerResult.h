// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/ReplyContent.h"

#include <QString>

#include <cstdint>
#include <optional>

struct ServerOutcome;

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

// An address split into the host to look up and the port.
struct AddressParts {
    QString host;
    quint16 port = 0;
};

// The host and port of an address (already trimmed), or nothing and the
// reason in `why`: the command line's rules, then the window's.
std::optional<AddressParts> checkAddress(const QString& address, quint16 defaultPort, QString& why);

// A failed lookup or a socket that could not open: the Winsock error.
void recordError(ServerResult& result, int winsockError);
// What the engine made of the server's query.
void recordOutcome(ServerResult& result, const ServerOutcome& outcome,
                   Spectators spectators = Spectators::NotAsked);
