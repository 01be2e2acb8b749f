// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

// friends.txt as the Friends dialog edits it: the whole text, comments and
// blank lines kept, read by the bounded rules of every list of the program.
struct FriendsFileText {
    QString text;           // lines ended by '\n'
    bool crlf = true;       // the file's lines end in CR LF (a new file's do)
    bool editable = false;  // read whole (or missing): Save may write it
    QString problem;        // why it is not, or what was left out
};

FriendsFileText readFriendsText(const QString& fileName);

// Writes the text whole in the program's code page with the file's line
// ending. Returns why it could not be written; empty when it was.
QString writeFriendsText(const QString& fileName, const FriendsFileText& file, const QString& text);

// The names the text's lines give, as FriendList reads them.
QStringList friendNamesIn(const QString& text);
