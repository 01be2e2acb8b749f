// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ServerResult.h"

#include "cli/AddressRules.h"
#include "cli/Messages.h"
#include "core/ServerAddress.h"
#include "core/WinsockErrors.h"
#include "engine/StatusQuery.h"
#include "strings/ProgramStrings.h"

// Stops at the first rule broken and sets `why` only then. The host is returned as written; no
// lookup happens here.
std::optional<AddressParts> checkAddress(const QString& address, quint16 defaultPort, QString& why)
{
    if (const std::optional<QString> refused = AddressRules::refusal(address)) {
        why = *refused;
        return std::nullopt;
    }
    const ServerAddress::Split split = ServerAddress::split(address, QString::number(defaultPort));
    if (!split.parts) {
        why = refusalText(split.refusal);
        return std::nullopt;
    }
    const ServerAddress::Port port = ServerAddress::resolvePort(split.parts->port);
    if (!port.number) {
        why = port.error;
        return std::nullopt;
    }
    // Checked on the resolved number, so a port given as a service name or in hexadecimal meets
    // the same rule.
    if (const std::optional<QString> refused = AddressRules::portRefusal(*port.number)) {
        why = *refused;
        return std::nullopt;
    }
    return AddressParts{split.parts->host, *port.number};
}

// Leaves the address, host and port alone, so the report can still name the server.
void recordError(ServerResult& result, int winsockError)
{
    result.status = ServerResult::Status::Error;
    result.errorCode = winsockError;
    result.errorText = Winsock::errorText(winsockError);
}

// Attempts are recorded for every state, but ping and reply only for an answer. Readers of an Ok
// result rely on the reply being set here.
void recordOutcome(ServerResult& result, const ServerOutcome& outcome, Spectators spectators)
{
    result.attempts = outcome.attempts;
    switch (outcome.state) {
    case ServerOutcome::State::Answered:
        result.status = ServerResult::Status::Ok;
        result.pingMs = outcome.pingMs;
        result.afterRetry = outcome.afterRetry;
        result.truncated = outcome.truncated;
        result.reply = readReply(outcome.datagrams, spectators);
        return;
    case ServerOutcome::State::Failed: recordError(result, outcome.winsockError); return;
    case ServerOutcome::State::NotAStatusReply:
        result.status = ServerResult::Status::NotAStatusReply;
        // The report prints this text without a label of its own, so it has to be the full
        // message.
        result.errorText = Messages::notAStatusReply();
        return;
    case ServerOutcome::State::TimedOut:
    // A query still pending when its outcome is recorded counts as a timeout.
    case ServerOutcome::State::Pending: result.status = ServerResult::Status::Timeout; return;
    }
}
