// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/ReplyRow.h"

#include "engine/StatusQuery.h"
#include "query/ReplyContent.h"

#include <charconv>
#include <cmath>

namespace {

// Turns the outcome of one server query into a row for the list. rowFromOutcome picks the row's
// state and, for an answered query alone, has readAnswer parse the datagrams and fill in the
// texts, numbers and players. Texts are handed on as undecoded bytes, and a number that cannot be
// read becomes 0 instead of an error.
QByteArray bytes(std::string_view text) { return QByteArray(text.data(), qsizetype(text.size())); }

// A number the grid or the totals show; 0 for anything else ("??").
int number(std::string_view text)
{
    text = trimmed(text);
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int cellNumber(const std::optional<std::string>& cell)
{
    return cell ? number(std::string_view(*cell)) : 0;
}

PlayerInfo playerOf(const ReplyContent::PlayerCells& cells)
{
    PlayerInfo player;
    player.name = bytes(unquoted(cells[NameColumn].value_or(std::string())));
    player.frags = cellNumber(cells[FragsColumn]);
    player.timeMinutes = cellNumber(cells[TimeColumn]);
    player.pingMs = cellNumber(cells[PingColumn]);
    const std::string colours = cells[ColoursColumn].value_or(std::string());
    const auto [top, bottom] = splitColours(colours);
    player.topColour = number(top);
    player.bottomColour = number(bottom);
    return player;
}

void readAnswer(const ServerOutcome& outcome, ServerRow& row)
{
    const ReplyContent content = readReply(outcome.datagrams);
    row.name = bytes(content.name.value_or(std::string()));
    row.map = bytes(content.map.value_or(std::string()));
    row.players = content.players;
    row.maxPlayers = number(std::string_view(content.maximumText));
    // Rounded to the nearest millisecond, so 24.6 becomes 25; 0 also stands for a ping that was
    // not measured.
    row.pingMs = outcome.pingMs ? int(std::lround(*outcome.pingMs)) : 0;
    row.playerList.reserve(content.playerRows.size());
    for (const ReplyContent::PlayerCells& cells : content.playerRows)
        row.playerList.push_back(playerOf(cells));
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
    // A query still pending makes the same row as one that timed out or failed: only the address
    // and the state are set.
    case ServerOutcome::State::Pending:
    case ServerOutcome::State::TimedOut:
    case ServerOutcome::State::Failed: row.state = ServerRow::State::NoAnswer; break;
    }
    return row;
}
