// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// Which players are friends, from the names of friends.txt. A name matches
// a player whose name, read either way (the code page as sent, or the
// game's own characters) and trimmed of spaces and tabs, equals it ignoring
// case; a name written "*part*" matches every player whose name holds the
// part, either reading, ignoring case.
class FriendMatcher {
public:
    FriendMatcher() = default;
    explicit FriendMatcher(const QStringList& names);

    bool matches(const QByteArray& playerName) const;
    bool isEmpty() const { return exact_.isEmpty() && parts_.empty(); }

    // "*part*": the part, or empty for a plain name. "*" and "**" would
    // match everyone and are no rule at all.
    static QString partOf(const QString& name);
    static bool matchesEveryone(const QString& name);

private:
    bool matchesReading(const QString& reading) const;

    QSet<QString> exact_;  // case-folded
    std::vector<QString> parts_;
};
