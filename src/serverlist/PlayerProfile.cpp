// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/PlayerProfile.h"

#include "serverlist/CommandWords.h"

#include <QFileInfo>

namespace {

// Checks the texts, colours, command and folder a player gives for joining a game, and carries
// them to and from stored settings. checkProfile runs the checks in field order and stops at the
// first problem; folderProblem looks at the disk and is not part of it, so a caller that needs
// both must call both. Loading does not check: profileFromValues keeps texts and out-of-range
// colours as stored, so a loaded profile can still fail checkProfile.
QString fieldName(JoinField field)
{
    // With no default case, a compiler that warns about unhandled enumerators can point at a new
    // JoinField. Address leaves the switch for the last return, which gives every path a value.
    switch (field) {
    case JoinField::Name: return QStringLiteral("The name");
    case JoinField::Team: return QStringLiteral("The team");
    case JoinField::TopColour: return QStringLiteral("The shirt colour");
    case JoinField::BottomColour: return QStringLiteral("The pants colour");
    case JoinField::Command: return QStringLiteral("The client command");
    case JoinField::Folder: return QStringLiteral("The client folder");
    case JoinField::Password: return QStringLiteral("The password");
    case JoinField::Address: break;
    }
    return QStringLiteral("The server address");
}

// Why the character cannot be in a console value, or nothing.
std::optional<QString> characterReason(QChar c)
{
    if (c == u'+')
        return QStringLiteral("cannot hold a +: the game would read a new command from it.");
    if (c == u';')
        return QStringLiteral("cannot hold a ;: the game would end the command there.");
    if (c == u'"')
        return QStringLiteral("cannot hold a \": the game would end its quotes there.");
    if (c == u'$')
        return QStringLiteral("cannot hold a $: the game would read a macro there, and servers "
                              "refuse it in names.");
    if (c == u'\\')
        return QStringLiteral("cannot hold a backslash: the game's user info cannot keep it.");
    // Line breaks are control characters too, so this test must stay above the general one for
    // them to get their own message.
    if (c == u'\n' || c == u'\r')
        return QStringLiteral("cannot hold a line break.");
    if (c.category() == QChar::Other_Control)
        return QStringLiteral("cannot hold a control character.");
    return std::nullopt;
}

// An unset colour passes. With kLastColour at 13, both 0 and 13 pass, and a shirt colour of 14
// gives "The shirt colour must be from 0 to 13, not 14."
std::optional<JoinProblem> colourProblem(JoinField field, const std::optional<int>& colour)
{
    if (!colour || (*colour >= 0 && *colour <= kLastColour))
        return std::nullopt;
    return JoinProblem{
        field,
        fieldName(field)
            + QStringLiteral(" must be from 0 to %1, not %2.").arg(kLastColour).arg(*colour)};
}

// Going through text lets a stored number 4 and a stored " 4 " both read as 4. The empty text that
// storedColour writes fails toInt and so comes back as unset, while -1 or 20 is kept for
// checkProfile to report.
std::optional<int> colourOf(const QVariant& stored)
{
    bool number = false;
    const int value = stored.toString().trimmed().toInt(&number);
    return number ? std::optional<int>(value) : std::nullopt;
}

// 0 is a colour of its own, so it cannot stand for unset.
QVariant storedColour(const std::optional<int>& colour)
{
    return colour ? QVariant(*colour) : QVariant(QString());
}

}  // namespace

std::optional<JoinProblem> consoleValueProblem(JoinField field, const QString& value)
{
    // The first refused character in the text decides the message: "a;b+" is reported for its ;
    // alone.
    for (const QChar c : value)
        if (const auto reason = characterReason(c))
            return JoinProblem{field, fieldName(field) + u' ' + *reason};
    // Only the pair counts: "a -b" is refused, "a-b" and a leading - pass.
    if (value.contains(QStringLiteral(" -")))
        return JoinProblem{field, fieldName(field)
                                      + QStringLiteral(" cannot hold a space before a -: ezquake "
                                                       "would end the command there.")};
    return std::nullopt;
}

std::optional<JoinProblem> checkProfile(const PlayerProfile& profile)
{
    if (auto problem = consoleValueProblem(JoinField::Name, profile.name))
        return problem;
    if (auto problem = consoleValueProblem(JoinField::Team, profile.team))
        return problem;
    if (auto problem = colourProblem(JoinField::TopColour, profile.topColour))
        return problem;
    if (auto problem = colourProblem(JoinField::BottomColour, profile.bottomColour))
        return problem;
    // The command is split into words, not held to the rules for console values, so its only
    // problems are those splitCommandWords finds.
    if (const auto words = splitCommandWords(profile.command); words.problem)
        return JoinProblem{JoinField::Command, wordsProblemText(*words.problem)};
    return std::nullopt;
}

std::optional<JoinProblem> folderProblem(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || info.isDir())
        return std::nullopt;
    const QString reason = info.exists() ? QStringLiteral(" %1 is not a folder.")
                                         : QStringLiteral(" %1 does not exist.");
    return JoinProblem{JoinField::Folder, fieldName(JoinField::Folder) + reason.arg(folder)};
}

// An invalid QVariant, which QSettings returns for a missing key, turns into an empty text or an
// unset colour, so an empty store gives a default profile.
PlayerProfile profileFromValues(const std::function<QVariant(const QString& key)>& value)
{
    PlayerProfile profile;
    profile.name = value(ProfileKeys::kName).toString();
    profile.team = value(ProfileKeys::kTeam).toString();
    profile.topColour = colourOf(value(ProfileKeys::kTopColour));
    profile.bottomColour = colourOf(value(ProfileKeys::kBottomColour));
    profile.command = value(ProfileKeys::kCommand).toString();
    profile.folder = value(ProfileKeys::kFolder).toString();
    return profile;
}

// Empty fields are listed too, so that writeProfile overwrites a value the user has cleared; if
// they were left out, the old one would stay in the store.
std::vector<std::pair<QString, QVariant>> profileValues(const PlayerProfile& profile)
{
    return {{ProfileKeys::kName, profile.name},
            {ProfileKeys::kTeam, profile.team},
            {ProfileKeys::kTopColour, storedColour(profile.topColour)},
            {ProfileKeys::kBottomColour, storedColour(profile.bottomColour)},
            {ProfileKeys::kCommand, profile.command},
            {ProfileKeys::kFolder, profile.folder}};
}
