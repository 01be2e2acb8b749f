// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The player as Join and Observe present them to the game, and how the
// client is started. Empty texts and unset colours are not passed on.
struct PlayerProfile {
    QString name;
    QString team;
    std::optional<int> topColour;     // the shirt
    std::optional<int> bottomColour;  // the pants
    QString command;                  // the client's command; empty: ezquake
    QString folder;                   // where the client runs; empty: the data folder

    friend bool operator==(const PlayerProfile&, const PlayerProfile&) = default;
};

// The game's colours run from 0 to 13.
inline constexpr int kLastColour = 13;

// What a problem of a profile (or of what Join adds to it) is about.
enum class JoinField { Name, Team, TopColour, BottomColour, Command, Folder, Password, Address };

struct JoinProblem {
    JoinField field = JoinField::Name;
    QString text;  // for the dialog, one sentence or two

    friend bool operator==(const JoinProblem&, const JoinProblem&) = default;
};

// Why a text cannot go to the game's console as the value of name, team,
// password or spectator: a + would begin another command, a ; end this
// one, a " end its quotes, a line break or other control character end
// the line, a $ begin a macro (mvdsv names such a player "unnamed"), a
// backslash break the user info, and a space before a - end the command
// early (ezquake reads an option there). Nothing when it can.
std::optional<JoinProblem> consoleValueProblem(JoinField field, const QString& value);

// The profile's first problem, in the order of its fields; what the
// settings dialog shows when it is saved.
std::optional<JoinProblem> checkProfile(const PlayerProfile& profile);

// Why the client cannot run in the profile's folder: it is given and is
// no folder there is (a relative one is read from the data folder, where
// Brannix runs). Nothing when it can, or when none is given.
std::optional<JoinProblem> folderProblem(const QString& folder);

// Where the profile lives in browser.ini: [player] name, team, topcolor,
// bottomcolor (the game's own names), [join] command and folder.
namespace ProfileKeys {
inline const QString kName = QStringLiteral("player/name");
inline const QString kTeam = QStringLiteral("player/team");
inline const QString kTopColour = QStringLiteral("player/topcolor");
inline const QString kBottomColour = QStringLiteral("player/bottomcolor");
inline const QString kCommand = QStringLiteral("join/command");
inline const QString kFolder = QStringLiteral("join/folder");
}  // namespace ProfileKeys

// The profile from stored values, as they are (checkProfile reports what
// is wrong); a colour that is no number is unset.
PlayerProfile profileFromValues(const std::function<QVariant(const QString& key)>& value);
// Every key with its value; an unset colour is stored as an empty text.
std::vector<std::pair<QString, QVariant>> profileValues(const PlayerProfile& profile);

// For any settings object with value(key) and setValue(key, value):
// QSettings, or the browser's BrowserSettings.
template <class Settings>
PlayerProfile readProfile(const Settings& settings)
{
    return profileFromValues([&settings](const QString& key) { return settings.value(key); });
}

template <class Settings>
void writeProfile(Settings& settings, const PlayerProfile& profile)
{
    for (const auto& [key, value] : profileValues(profile))
        settings.setValue(key, value);
}
