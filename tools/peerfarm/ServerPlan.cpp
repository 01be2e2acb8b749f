// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "peerfarm/ServerPlan.h"

#include "peerfarm/Dice.h"
#include "query/StatusExchange.h"

#include <array>

namespace peerfarm {
namespace {

// mvdsv sends what it has gathered at about 1,340 to 1,350 bytes of text.
constexpr int kFlushLow = 1340, kFlushHigh = 1350;
// With a 20-character name a player line is at least 41 characters, so 32 of them with newlines
// take 1,344 bytes or more, and the info string in front pushes the text past the highest flush
// limit.
constexpr int kLongNamePlayers = 32, kMostShortNamePlayers = 8;
// The game keeps 31 characters of a name; the shortest long name is
// "Player NN".
constexpr int kLongestName = 31, kShortestLongName = 9;
// Tries to place a cut between a line and its newline before giving up.
constexpr int kCutTries = 200;

constexpr std::array kMaps{"dm2", "dm3", "dm4", "dm6", "e1m2", "aerowalk", "ztndm3", "schloss"};
constexpr std::array kModes{"duel", "2on2", "4on4", "ffa"};
constexpr std::array kStates{"Standby", "Countdown", "12 min left", "3 min left"};
constexpr std::array kSyllables{"ra", "ven", "tor", "ka",  "zel", "mo",  "dri",
                                "fu", "ne",  "sko", "lix", "pa",  "gor", "wen"};

template <class Array>
const char* pick(Dice& dice, const Array& choices)
{
    return choices[static_cast<std::size_t>(dice.between(0, int(choices.size()) - 1))];
}

std::string serverInfo(Dice& dice, int index, int maxClients)
{
    const std::string mode = pick(dice, kModes);
    return std::string("\\maxfps\\77\\pm_ktjump\\1\\*version\\MVDSV 0.36\\*z_ext\\511")
           + "\\hostname\\Farm " + std::to_string(index) + " " + mode + "\\maxclients\\"
           + std::to_string(maxClients) + "\\maxspectators\\4\\deathmatch\\3\\teamplay\\"
           + (mode == "duel" || mode == "ffa" ? "0" : "2")
           + "\\*gamedir\\ktx\\*progs\\so\\ktxver\\1.42\\timelimit\\"
           + std::to_string(dice.between(1, 4) * 5) + "\\map\\" + pick(dice, kMaps) + "\\status\\"
           + pick(dice, kStates);
}

// The numbers of a player line: userid frags time ping, then the colours.
struct PlayerNumbers {
    int userid, frags, minutes, ping, top, bottom;
};

PlayerNumbers rollNumbers(Dice& dice, int userid)
{
    // Braces evaluate their entries from left to right, so the dice are drawn in field order;
    // another order would give other players for the same seed.
    return {userid,
            dice.between(-3, 70),
            dice.between(0, 45),
            dice.between(8, 180),
            dice.between(0, 13),
            dice.between(0, 13)};
}

std::string playerLine(const PlayerNumbers& p, const std::string& name)
{
    return std::to_string(p.userid) + " " + std::to_string(p.frags) + " "
           + std::to_string(p.minutes) + " " + std::to_string(p.ping) + " \"" + name
           + "\" \"base\" " + std::to_string(p.top) + " " + std::to_string(p.bottom);
}

std::string shortName(Dice& dice)
{
    std::string name;
    for (int n = dice.between(2, 3); n > 0; --n)
        name += pick(dice, kSyllables);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// "Player 07 of a long-name clan", cut or padded to `length` characters.
std::string longName(int number, int length)
{
    std::string name = std::string("Player ") + (number < 10 ? "0" : "") + std::to_string(number)
                       + " of a long-name clan";
    // The full text is 29 characters for a two-digit number, so lengths 30 and 31 are padded with
    // x; a length under 9 would cut into the number.
    name.resize(static_cast<std::size_t>(length), 'x');
    return name;
}

std::vector<std::string> piecesOf(const std::string& info, const std::vector<std::string>& lines)
{
    // The info string and its newline are one piece and so stay in one datagram; a player line and
    // its newline are two, which lets the packer cut between them.
    std::vector<std::string> pieces{info + "\n"};
    for (const std::string& line : lines) {
        pieces.push_back(line);
        pieces.emplace_back("\n");
    }
    return pieces;
}

// Gives the first player line that does not fit under the limit the name
// that makes it end right at the limit, so that its newline goes into the
// next datagram; false when no name length does that.
bool cutBeforeNewline(const std::string& info, const std::vector<PlayerNumbers>& numbers,
                      std::vector<std::string>& lines, std::size_t limit)
{
    std::size_t used = info.size() + 1;
    for (std::size_t i = 0; i < lines.size(); used += lines[i].size() + 1, ++i) {
        if (used + lines[i].size() + 1 <= limit)
            continue;
        const int fixed = int(playerLine(numbers[i], "").size());
        // With limit 1345, 1300 bytes used and 25 fixed characters, the name gets 20: the line
        // ends at byte 1345, which the packer still accepts, and the newline would be byte 1346,
        // so it opens the next datagram.
        const int length = int(limit - used) - fixed;
        if (length < kShortestLongName || length > kLongestName)
            return false;
        lines[i] = playerLine(numbers[i], longName(int(i) + 1, length));
        return true;
    }
    return false;
}

std::vector<std::string> shortNamePlayers(Dice& dice, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(playerLine(rollNumbers(dice, i + 1), shortName(dice)));
    return lines;
}

std::vector<std::string> longNamePlayers(Dice& dice, const std::string& info, std::size_t limit,
                                         bool wantCut, bool& cut)
{
    // Rolled once, outside the retries: a new try changes only the name lengths, which moves the
    // place where the limit falls.
    std::vector<PlayerNumbers> numbers;
    for (int i = 0; i < kLongNamePlayers; ++i)
        numbers.push_back(rollNumbers(dice, i + 1));
    std::vector<std::string> lines;
    for (int attempt = 0; attempt < kCutTries; ++attempt) {
        lines.clear();
        for (int i = 0; i < kLongNamePlayers; ++i)
            lines.push_back(playerLine(numbers[std::size_t(i)],
                                       longName(i + 1, dice.between(20, kLongestName))));
        // After the last failed try the lines are returned all the same, with cut false to tell
        // the caller that the cut was not placed.
        cut = wantCut && cutBeforeNewline(info, numbers, lines, limit);
        if (cut || !wantCut)
            break;
    }
    return lines;
}

}  // namespace

std::vector<std::string> packLikeMvdsv(const std::vector<std::string>& pieces, std::size_t limit)
{
    static const std::string header(kReplyHeader);
    std::vector<std::string> datagrams;
    std::string text;
    const auto flush = [&] {
        // The limit counts text only; the header and the NUL come on top of it.
        datagrams.push_back(header + text + '\0');
        text.clear();
    };
    for (const std::string& piece : pieces) {
        // Without the check for empty text, a first piece longer than the limit would send a
        // datagram with no text in it; such a piece goes out whole instead.
        if (!text.empty() && text.size() + piece.size() > limit)
            flush();
        text += piece;
    }
    if (!text.empty())
        flush();
    return datagrams;
}

ServerPlan planServer(const PlanOptions& options, int index)
{
    // The index goes in beside the seed, so a server's plan does not depend on which others are
    // planned or in what order.
    Dice dice(options.seed, std::uint64_t(index));
    ServerPlan plan;
    plan.delay = std::chrono::milliseconds(dice.between(options.minDelayMs, options.maxDelayMs));
    const auto limit = static_cast<std::size_t>(dice.between(kFlushLow, kFlushHigh));
    // The first test also keeps a zero out of the modulo.
    const bool split = options.splitEvery > 0 && index % options.splitEvery == 0;
    const std::string info = serverInfo(dice, index, split ? kLongNamePlayers : 16);
    std::vector<std::string> lines;
    if (split) {
        // Every other split reply is cut between a line and its newline.
        const bool wantCut = (index / options.splitEvery) % 2 == 1;
        // With splitEvery 10, servers 10, 30 and 50 ask for the cut and servers 0, 20 and 40 do
        // not. The limit has to be the one used for packing below, or the cut would land
        // elsewhere.
        lines = longNamePlayers(dice, info, limit, wantCut, plan.cutBeforeNewline);
    } else {
        lines = shortNamePlayers(dice, dice.between(0, kMostShortNamePlayers));
    }
    plan.players = int(lines.size());
    plan.datagrams = packLikeMvdsv(piecesOf(info, lines), limit);
    // A silent server still gets its full reply, and no dice are drawn for this, so changing the
    // percentage leaves the other fields as they were.
    plan.silent = isSilent(options, index);
    return plan;
}

bool isSilent(const PlanOptions& options, int index)
{
    constexpr long kStride = 37;
    // At 10 percent the silent ones among the first 20 servers are 0, 11 and 19: 11 * 37 = 407
    // leaves 7 and 19 * 37 = 703 leaves 3, while server 1 leaves 37.
    return (long(index) * kStride) % 100 < options.silentPercent;
}

}  // namespace peerfarm
