// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/FriendMatcher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct PlayerInfo;

// The friends the browser watches for, kept beside the address list: one
// name a line in the program's code page, lines trimmed of spaces and
// tabs, empty and "#" lines skipped (as every list of the program).
inline constexpr const char* kFriendsFile = "friends.txt";
// Names the friends file for a run instead (a session of its own).
inline constexpr const char* kFriendsVariable = "BRANNIX_FRIENDS";
// More names than anyone has friends, few enough to match every player of
// a thousand servers at each refresh without a pause.
inline constexpr qsizetype kMaxFriends = 1000;

// friends.txt, read and added to. Reading never waits and never holds more
// than the file limit; adding writes the file as a whole or not at all,
// and only a file read whole: it appends the name to the bytes the file
// holds at that moment, comments and all.
class FriendList {
public:
    explicit FriendList(QString fileName);

    // Reads the file again. Returns why it could not be used (empty when
    // it could, or when it is missing: there are no friends yet). What
    // was read before a zero byte, or the first kMaxFriends names, is
    // used all the same.
    QString load();

    const QStringList& names() const { return names_; }
    const FriendMatcher& matcher() const { return matcher_; }
    bool isFriend(const QByteArray& playerName) const { return matcher_.matches(playerName); }
    bool isFriend(const PlayerInfo& player) const;

    enum class Added {
        Added,
        AlreadyFriend,  // a name of the list matches the player: nothing written
        Unwritable,     // the name cannot stand as a line of the file
        Refused,        // the file cannot be read whole or written: problem says why
    };
    struct AddResult {
        Added outcome = Added::Refused;
        QString problem;
    };
    // "Add to Friends": the player's name as sent when every byte of it is
    // a printable character of the code page, else in the game's own
    // characters; the list is read again first.
    AddResult add(const QByteArray& playerName);

    // The line a player's name is added as; empty when no reading of it
    // can stand as a line (one that starts with '#' is a comment).
    static QString lineFor(const QByteArray& playerName);

private:
    QString use(const QByteArray& bytes);

    QString fileName_;
    QStringList names_;
    FriendMatcher matcher_;
};
