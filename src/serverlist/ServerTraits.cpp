// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/ServerTraits.h"

#include "query/IntegerText.h"

#include <array>

namespace {

// Derives what the browser shows beyond a server's row (mod, mode, passwords) from its raw
// key/value settings. Every lookup goes through settingValue, and numbers then pass through
// numberOf, so a missing setting and malformed text both arrive as nothing. modeOf builds on modOf
// and falls back to modeByTeamplay; traitsOf puts the three results together. No state is kept
// between calls.
constexpr QByteArrayView kGamedirKey{"*gamedir"};
constexpr QByteArrayView kGameFolder{"qw"};
constexpr QByteArrayView kModeKey{"mode"};
constexpr QByteArrayView kTeamplayKey{"teamplay"};
constexpr QByteArrayView kMaxClientsKey{"maxclients"};
constexpr QByteArrayView kNeedPassKey{"needpass"};

constexpr std::array<QByteArrayView, 2> kCtfMods{"ctf", "thundrctf"};
constexpr int kPlayersPasswordBit = 1;
constexpr int kSpectatorsPasswordBit = 2;

// The teams' games by their number of players.
struct TeamGame {
    int maxClients;
    QByteArrayView mode;
};
constexpr std::array<TeamGame, 3> kTeamGames{{{2, "1on1"}, {4, "2on2"}, {8, "4on4"}}};

std::optional<int> numberOf(const std::optional<QByteArray>& value)
{
    if (!value)
        return std::nullopt;
    // The view carries its own length, so nothing here relies on a terminating zero.
    return decimalInteger(std::string_view(value->constData(), std::size_t(value->size())));
}

bool isCtf(const QByteArray& mod)
{
    // Compares whole names, so a mod called "ctf2" does not match "ctf".
    for (const QByteArrayView ctf : kCtfMods)
        if (mod.compare(ctf, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The rules after the "mode" setting: teamplay and the number of clients.
QByteArray modeByTeamplay(const ServerSettings& settings)
{
    const std::optional<QByteArray> teamplay = settingValue(settings, kTeamplayKey);
    const std::optional<int> maxClients = numberOf(settingValue(settings, kMaxClientsKey));
    if (!maxClients)
        return {};
    // A teamplay that is set but not a number counts as teams: numberOf then gives nothing, which
    // does not equal 0.
    const bool noTeams = !teamplay || teamplay->isEmpty() || numberOf(teamplay) == 0;
    if (noTeams)
        return *maxClients > 2 ? QByteArray("ffa") : QByteArray();
    // The match is exact: with teamplay 2, maxclients 4 gives "2on2" and maxclients 6 stays blank.
    for (const TeamGame& game : kTeamGames)
        if (game.maxClients == *maxClients)
            return game.mode.toByteArray();
    return {};
}

}  // namespace

std::optional<QByteArray> settingValue(const ServerSettings& settings, QByteArrayView key)
{
    for (const auto& [name, value] : settings)
        if (name == key)
            return value.toByteArray();
    return std::nullopt;
}

QByteArray modOf(const ServerSettings& settings)
{
    const QByteArray gamedir = settingValue(settings, kGamedirKey).value_or(QByteArray());
    return gamedir.isEmpty() ? kGameFolder.toByteArray() : gamedir;
}

QByteArray modeOf(const ServerSettings& settings)
{
    if (const auto mode = settingValue(settings, kModeKey); mode && !mode->isEmpty())
        return *mode;
    if (isCtf(modOf(settings)))
        return QByteArray("ctf");
    return modeByTeamplay(settings);
}

Passwords passwordsOf(const ServerSettings& settings)
{
    const std::optional<int> needPass = numberOf(settingValue(settings, kNeedPassKey));
    // A negative number must be refused before the bit tests: -1 has every bit set and would ask
    // for both passwords. needpass 3 sets both flags, 2 only spectators, 4 neither.
    if (!needPass || *needPass < 0)
        return {};
    return {(*needPass & kPlayersPasswordBit) != 0, (*needPass & kSpectatorsPasswordBit) != 0};
}

ServerTraits traitsOf(const ServerSettings& settings)
{
    return {modOf(settings), modeOf(settings), passwordsOf(settings)};
}
