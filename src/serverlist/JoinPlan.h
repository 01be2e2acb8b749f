// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/CommandWords.h"
#include "serverlist/PlayerProfile.h"

#include <QString>
#include <QStringList>

#include <optional>

// The QuakeWorld client Join starts: the user's command split into its
// words (splitCommandWords), or, when there is none, the first ezquake on
// PATH or in /usr/games. No words and no problem: no client was found.
CommandWords clientCommand(const QString& userCommand);

// What the window says when there is no command and no ezquake.
QString noClientText();

enum class JoinMode { Play, Observe };

struct JoinRequest {
    QString address;  // as the browser lists it, "host:port"
    JoinMode mode = JoinMode::Play;
    QString password;  // the server's, for a player or a spectator; empty: none
};

// The client's own console commands after its command's words, in this
// order and each only when set: +name "NAME" +team "TEAM" +color TOP BOTTOM
// (+topcolor or +bottomcolor alone when only one is set), then for Observe
// +spectator 1, or +spectator "PASSWORD", for Play +password "PASSWORD",
// and last +connect HOST:PORT. Every word is an argument of its own. The
// client joins its arguments with spaces and splits them again at '+', so
// names, team and password go inside the console's quotes; what would
// still break out (consoleValueProblem, checkGameAddress) is refused.
struct LaunchArguments {
    QStringList arguments;
    std::optional<JoinProblem> problem;  // then no arguments
};
LaunchArguments launchArguments(const PlayerProfile& profile, const JoinRequest& request);

// Everything Join needs to start the client: the command with the launch
// arguments after it, and the folder it runs in (the profile's, or else
// the data folder).
struct JoinPlan {
    QStringList command;
    QString folder;
    std::optional<JoinProblem> problem;  // then no command
};
JoinPlan planJoin(const PlayerProfile& profile, const JoinRequest& request,
                  const QString& dataFolder);
