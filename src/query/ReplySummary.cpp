// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/ReplySummary.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Turns the counters a scan left behind into the closing state of the window. It only reads the
// counters; everything it works out goes out through the view. The clamped player count is
// computed once and then feeds the colour, the title mark and the totals text, so the three agree.
void showFallbackCaptions(const ReplyCounters& counters, ReplyView& view)
{
    if (counters.PendingTimelimit == Pending::Absent)
        view.setLabelText(ReplyLabel::Timelimit, "???");
    if (counters.PendingFraglimit == Pending::Absent)
        view.setLabelText(ReplyLabel::Fraglimit, "???");
    if (counters.PendingMap == Pending::Absent)
        view.setLabelText(ReplyLabel::Map, "???");
}

// The player count shown: at most a known maximum, whose surplus rows are
// hidden.
std::uint8_t clampedPlayerCount(const ReplyCounters& counters, ReplyView& view)
{
    if (!counters.MaxClients || counters.PlayerCount <= *counters.MaxClients)
        return counters.PlayerCount;
    const auto players = std::uint8_t(*counters.MaxClients);
    // The header row counts as a row too: 10 players against a maximum of 8 keep 9 rows.
    view.keepRows(ReplyGrid::Players, players + 1);
    return players;
}

}  // namespace

void showReplySummary(const ReplyCounters& counters, ReplyView& view)
{
    showFallbackCaptions(counters, view);
    const bool maxGiven = counters.PendingMaxClients != Pending::Absent;
    const std::string_view maxText =
        maxGiven ? std::string_view(counters.MaxClientsText) : kUnknownMaximum;
    view.showLabel(ReplyLabel::ServerName);
    view.showLabel(ReplyLabel::Totals);
    view.enableInputs();

    const std::uint8_t players = clampedPlayerCount(counters, view);
    // An unknown maximum never counts as full.
    const bool full = counters.MaxClients && players == *counters.MaxClients;
    view.setTotalsColour(full ? TotalsColour::Red : TotalsColour::Blue);
    // Full is tested first, so 0 players of a maximum of 0 are marked full, not empty.
    view.markTitle(full ? TitleMark::Full : players == 0 ? TitleMark::Empty : TitleMark::Plain);
    // The largest std::uint8_t, 255, takes three digits. to_chars() writes no terminating zero, so
    // the append below goes by length.
    char digits[4];
    const char* digitsEnd = std::to_chars(std::begin(digits), std::end(digits), players).ptr;
    std::string totals(" ");
    totals.append(digits, std::size_t(digitsEnd - digits)).append(" / ").append(maxText);
    view.setLabelText(ReplyLabel::Totals, totals);
}
