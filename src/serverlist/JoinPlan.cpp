// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/JoinPlan.h"

#include "serverlist/GameAddress.h"

#include <QStandardPaths>

namespace {

// Turns a player's profile and a join request into the command line and folder that start the game
// client. planJoin() has launchArguments() check every value and build the console commands, then
// puts them after the words from clientCommand(). The first problem met ends the work, and the
// plan then holds no command. The checks come before the building because the helpers quote values
// without escaping them.
const QString kClient = QStringLiteral("ezquake");

// PATH is searched first, so /usr/games counts only when PATH holds no client. The result is empty
// when neither has one.
QString findClient()
{
    const QString onPath = QStandardPaths::findExecutable(kClient);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(kClient, {QStringLiteral("/usr/games")});
}

// Nothing inside the value is escaped, so it must have passed requestProblem() first: a quote
// within it would end the quoting early.
QString consoleQuoted(const QString& value) { return u'"' + value + u'"'; }

void addValue(QStringList& arguments, const QString& command, const QString& value)
{
    if (!value.isEmpty())
        arguments << command << consoleQuoted(value);
}

void addColours(QStringList& arguments, const PlayerProfile& profile)
{
    // The tests ask whether a colour is set, not whether it is zero: top 0 with no bottom still
    // gives "+topcolor 0".
    const auto top = profile.topColour, bottom = profile.bottomColour;
    if (top && bottom)
        arguments << QStringLiteral("+color") << QString::number(*top) << QString::number(*bottom);
    else if (top)
        arguments << QStringLiteral("+topcolor") << QString::number(*top);
    else if (bottom)
        arguments << QStringLiteral("+bottomcolor") << QString::number(*bottom);
}

void addMode(QStringList& arguments, const JoinRequest& request)
{
    const QString password =
        request.password.isEmpty() ? QString() : consoleQuoted(request.password);
    // A spectator's password takes the place of the "1", while a player without a password adds no
    // words at all.
    if (request.mode == JoinMode::Observe)
        arguments << QStringLiteral("+spectator")
                  << (password.isEmpty() ? QStringLiteral("1") : password);
    else if (!password.isEmpty())
        arguments << QStringLiteral("+password") << password;
}

std::optional<JoinProblem> requestProblem(const PlayerProfile& profile, const JoinRequest& request)
{
    if (auto problem = checkProfile(profile))
        return problem;
    return consoleValueProblem(JoinField::Password, request.password);
}

}  // namespace

CommandWords clientCommand(const QString& userCommand)
{
    CommandWords split = splitCommandWords(userCommand);
    // A command that cannot be split is returned with its problem instead of being replaced by
    // ezquake; only one without any words leads to the search.
    if (split.problem || !split.words.isEmpty())
        return split;
    const QString client = findClient();
    return {client.isEmpty() ? QStringList() : QStringList{client}, std::nullopt};
}

QString noClientText()
{
    return QStringLiteral("No QuakeWorld client found: ezquake is neither on PATH nor in "
                          "/usr/games. Set a join command.");
}

LaunchArguments launchArguments(const PlayerProfile& profile, const JoinRequest& request)
{
    if (auto problem = requestProblem(profile, request))
        return {{}, problem};
    const CheckedAddress address = checkGameAddress(request.address);
    if (!address.address)
        return {{}, address.problem};
    QStringList arguments;
    addValue(arguments, QStringLiteral("+name"), profile.name);
    addValue(arguments, QStringLiteral("+team"), profile.team);
    addColours(arguments, profile);
    addMode(arguments, request);
    // The text comes from the checked address, not from the request as typed.
    arguments << QStringLiteral("+connect") << address.address->text();
    return {arguments, std::nullopt};
}

JoinPlan planJoin(const PlayerProfile& profile, const JoinRequest& request,
                  const QString& dataFolder)
{
    const LaunchArguments launch = launchArguments(profile, request);
    if (launch.problem)
        return {{}, {}, launch.problem};
    const CommandWords client = clientCommand(profile.command);
    if (client.words.isEmpty())
        return {{}, {}, JoinProblem{JoinField::Command, noClientText()}};
    const QString folder = profile.folder.isEmpty() ? dataFolder : profile.folder;
    return {client.words + launch.arguments, folder, std::nullopt};
}
