// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ReplyRow.h"

#include "engine/StatusQuery.h"
#include "query/IntegerText.h"
#include "query/ReplyContent.h"

#include <cmath>

namespace {

QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::optional<int> number(const std::optional<std::string>& field)
{
    return field ? decimalInteger(*field) : std::nullopt;
}

PlayerInfo playerOf(const PlayerFields& fields)
{
    PlayerInfo player;
    player.name = bytes(fields[NameField].value_or(std::string()));
    player.frags = number(fields[FragsField]);
    player.timeMinutes = number(fields[TimeField]);
    player.pingMs = number(fields[PingField]);
    player.topColour = number(fields[TopColourField]);
    player.bottomColour = number(fields[BottomColourField]);
    return player;
}

void readAnswer(const ServerOutcome& outcome, ServerRow& row)
{
    const ReplyContent content = readReply(outcome.datagrams);
    row.name = bytes(content.name.value_or(std::string()));
    row.map = bytes(content.map.value_or(std::string()));
    row.players = content.players;
    row.maxPlayers = content.maximum;
    row.pingMs = outcome.pingMs ? int(std::lround(*outcome.pingMs)) : 0;
    row.playerList.reserve(content.playerFields.size());
    for (const PlayerFields& fields : content.playerFields)
        row.playerList.push_back(playerOf(fields));
}

}  // namespace

ServerRow rowFromOutcome(const QString& address, const ServerOutcome& outcome)
{
    ServerRow row;
    row.address = address;
    switch (outcome.state) {
    case ServerOutcome::State::Answered:
        row.state = ServerRow::State::Answered;
        readAnswer(outcome, row);
        break;
    case ServerOutcome::State::NotAStatusReply: row.state = ServerRow::State::NotStatus; break;
    case ServerOutcome::State::Pending:
    case ServerOutcome::State::TimedOut:
    case ServerOutcome::State::Failed: row.state = ServerRow::State::NoAnswer; break;
    }
    return row;
}
