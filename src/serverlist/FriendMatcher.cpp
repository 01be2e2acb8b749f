// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/FriendMatcher.h"

#include "core/ListedAddresses.h"
#include "core/QwCharset.h"

#include <algorithm>
#include <string_view>

namespace {

// Sorts the friend names into two kinds of rule, a set of case-folded whole names and a list of
// parts, and tests players against both. A player's name comes as raw bytes and is read as text in
// two ways; a match in either reading is enough. The rules are built by the constructor, and no
// method changes them afterwards.
constexpr QChar kStar = u'*';

std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

}  // namespace

FriendMatcher::FriendMatcher(const QStringList& names)
{
    for (const QString& name : names) {
        if (matchesEveryone(name))
            continue;
        const QString part = partOf(name);
        if (part.isEmpty())
            exact_.insert(name.toCaseFolded());
        else if (std::find(parts_.begin(), parts_.end(), part) == parts_.end())
            parts_.push_back(part);
    }
}

QString FriendMatcher::partOf(const QString& name)
{
    // Three characters is the shortest spelling that holds a part: "*a*" gives mid(1, 1), "a".
    if (name.size() < 3 || !name.startsWith(kStar) || !name.endsWith(kStar))
        return {};
    return name.mid(1, name.size() - 2);
}

bool FriendMatcher::matchesEveryone(const QString& name) { return name == u"*" || name == u"**"; }

bool FriendMatcher::matches(const QByteArray& playerName) const
{
    if (isEmpty())
        return false;  // no friends: no player's name is read at each refresh
    const std::string_view bytes = viewOf(playerName);
    return matchesReading(trimBlanks(readServerText(bytes, TextReading::CodePage)))
           || matchesReading(trimBlanks(readServerText(bytes, TextReading::QuakeWorld)));
}

bool FriendMatcher::matchesReading(const QString& reading) const
{
    // A name of blanks only is empty once trimmed and matches no rule.
    if (reading.isEmpty())
        return false;
    if (exact_.contains(reading.toCaseFolded()))
        return true;
    return std::any_of(parts_.begin(), parts_.end(), [&reading](const QString& part) {
        return reading.contains(part, Qt::CaseInsensitive);
    });
}
