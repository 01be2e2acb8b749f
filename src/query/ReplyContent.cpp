// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/ReplyContent.h"

#include "query/IntegerText.h"
#include "query/RecordingView.h"
#include "query/StatusReply.h"

#include <charconv>

namespace {

// Turns the datagrams of one reply into a ReplyContent by replaying them into a recording view and
// reading that back. The totals must be read before the players, because their count decides how
// many player lines are taken. When spectators were asked for, the count and the empty and full
// flags are then worked out again from the lines themselves.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The totals caption is " <count> / <maximum>".
void readTotals(const std::string& caption, ReplyContent& content)
{
    // from_chars skips no spaces, so the leading one has to go: " 3 / 16" becomes "3 / 16", giving
    // 3 players and the maximum text "16".
    const std::string_view text = trimmed(caption);
    const std::size_t slash = text.find(" / ");
    // On text without leading digits from_chars leaves the count at 0.
    std::from_chars(text.data(), text.data() + std::min(slash, text.size()), content.players);
    if (slash != std::string_view::npos)
        content.maximumText = std::string(text.substr(slash + 3));
    content.maximum = decimalInteger(content.maximumText);
}

void readPlayers(const RecordingView& view, ReplyContent& content)
{
    content.playerFields.reserve(std::size_t(content.players));
    // A row without a recorded line still gets an entry, with all its fields unset, so the list is
    // as long as the count.
    for (int row = 1; row <= content.players; ++row)
        content.playerFields.push_back(readPlayerLine(view.playerLine(row).value_or("")));
}

// Every spectator's line and, of the other lines, as many as the window
// lists players.
void readPlayersAndSpectators(const RecordingView& view, ReplyContent& content)
{
    int playersLeft = content.players;
    for (const auto& rowAndLine : view.playerLines()) {
        PlayerFields fields = readPlayerLine(rowAndLine.second);
        const bool spectator = isSpectator(fields);
        // With a count of 2 and the lines player, spectator, player, player, the last one is left
        // out.
        if (!spectator && playersLeft == 0)
            continue;
        spectator ? ++content.spectators : --playersLeft;
        content.playerFields.push_back(std::move(fields));
    }
    // Takes off the places no player line filled: a count of 4 with three players and one
    // spectator becomes 3.
    content.players -= playersLeft;
    // An unknown maximum equals no count, so such a server is not full; a maximum of 0 without
    // players is full rather than empty.
    content.full = content.maximum == content.players;
    content.empty = !content.full && content.players == 0;
}

void readSettings(const RecordingView& view, ReplyContent& content)
{
    // Row 0 is the header. A row whose key was not written is skipped, and a missing value reads
    // as empty.
    for (int row = 1; row < view.rowCount(ReplyGrid::Settings); ++row) {
        const std::optional<std::string> key = view.cell(ReplyGrid::Settings, 0, row);
        if (key)
            content.settings.emplace_back(*key,
                                          view.cell(ReplyGrid::Settings, 1, row).value_or(""));
    }
}

}  // namespace

ReplyContent readReply(const std::vector<std::string>& datagrams, Spectators spectators)
{
    // One view a thread, cleared for each reply: a run reads thousands of
    // replies, and a new view would allocate each of their cells again.
    thread_local RecordingView view;
    view.clear();
    StatusReply reply;
    reply.startQuery();
    for (const std::string& datagram : datagrams) {
        // Lines are kept by row, so a new reply with fewer players would otherwise leave the
        // higher rows of the one before.
        if (!reply.continues(datagram))
            view.forgetPlayerLines();
        reply.receive(datagram, view);
    }

    ReplyContent content;
    content.name = view.shownText(ReplyLabel::ServerName);
    content.map = view.shownText(ReplyLabel::Map);
    content.timeLimit = view.shownText(ReplyLabel::Timelimit);
    content.fragLimit = view.shownText(ReplyLabel::Fraglimit);
    readTotals(view.shownText(ReplyLabel::Totals).value_or(""), content);
    content.empty = view.titleMark() == TitleMark::Empty;
    content.full = view.titleMark() == TitleMark::Full;
    if (spectators == Spectators::Asked)
        readPlayersAndSpectators(view, content);
    else
        readPlayers(view, content);
    readSettings(view, content);
    return content;
}
