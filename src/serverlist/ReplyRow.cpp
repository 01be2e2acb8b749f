// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ReplyRow.h"

#include "engine/StatusQuery.h"
#include "query/IntegerText.h"

#include <cmath>
#include <limits>

namespace {

// Turns the outcome of a server query into a browser row. rowFromOutcome maps the state, and only
// an answered outcome goes on to readAnswer, which has readReply take the datagrams apart and then
// fills the row, with playerOf called for each player. The same Spectators value must reach both
// readReply and playerOf, since it decides how names, pings and teams are read. Texts that are
// absent become empty.
QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

std::optional<int> number(const std::optional<std::string>& field)
{
    return field ? decimalInteger(*field) : std::nullopt;
}

// Asked for spectators, a server sends a spectator's ping negated.
std::optional<int> pingOf(const PlayerFields& fields, bool spectatorsAsked)
{
    const std::optional<int> ping = number(fields[PingField]);
    if (!ping || *ping >= 0 || !spectatorsAsked || !isSpectator(fields))
        return ping;
    // A spectator's -45 becomes 45. The smallest int has no positive counterpart and negating it
    // would overflow, so that ping counts as missing.
    return *ping == std::numeric_limits<int>::min() ? std::nullopt : std::optional(-*ping);
}

PlayerInfo playerOf(const PlayerFields& fields, Spectators spectators)
{
    PlayerInfo player;
    const bool asked = spectators == Spectators::Asked;
    // value_or makes a temporary string that lives only to the end of the statement; bytes copies
    // it before then.
    player.name = asked ? bytes(playerName(fields).value_or(std::string_view()))
                        : bytes(fields[NameField].value_or(std::string()));
    player.setNumber(PlayerInfo::Frags, number(fields[FragsField]));
    player.setNumber(PlayerInfo::TimeMinutes, number(fields[TimeField]));
    player.setNumber(PlayerInfo::PingMs, pingOf(fields, asked));
    player.setNumber(PlayerInfo::TopColour, number(fields[TopColourField]));
    player.setNumber(PlayerInfo::BottomColour, number(fields[BottomColourField]));
    if (asked) {
        player.team = bytes(fields[TeamField].value_or(std::string()));
        player.spectator = isSpectator(fields);
    }
    return player;
}

void readAnswer(const ServerOutcome& outcome, Spectators spectators, ServerRow& row)
{
    const ReplyContent content = readReply(outcome.datagrams, spectators);
    row.name = bytes(content.name.value_or(std::string()));
    row.map = bytes(content.map.value_or(std::string()));
    row.players = content.players;
    row.maxPlayers = content.maximum;
    // Rounds to the nearest millisecond, 23.6 to 24. A ping of 0 can also mean that none was
    // measured.
    row.pingMs = outcome.pingMs ? int(std::lround(*outcome.pingMs)) : 0;
    row.playerList.reserve(content.playerFields.size());
    for (const PlayerFields& fields : content.playerFields)
        row.playerList.push_back(playerOf(fields, spectators));
    row.spectators = content.spectators;
    // The views point into content, which ends with this function; append copies the bytes into
    // the row's own buffer.
    for (const auto& [key, value] : content.settings)
        row.settings.append(QByteArrayView(key.data(), qsizetype(key.size())),
                            QByteArrayView(value.data(), qsizetype(value.size())));
}

}  // namespace

ServerRow rowFromOutcome(const QString& address, const ServerOutcome& outcome,
                         Spectators spectators)
{
    ServerRow row;
    row.address = address;
    switch (outcome.state) {
    case ServerOutcome::State::Answered:
        row.state = ServerRow::State::Answered;
        readAnswer(outcome, spectators, row);
        break;
    case ServerOutcome::State::NotAStatusReply: row.state = ServerRow::State::NotStatus; break;
    // These share one state, so the row does not tell a failure from silence; its other fields
    // keep their defaults.
    case ServerOutcome::State::Pending:
    case ServerOutcome::State::TimedOut:
    case ServerOutcome::State::Failed: row.state = ServerRow::State::NoAnswer; break;
    }
    return row;
}
