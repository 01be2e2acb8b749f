// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/JoinCommand.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Finds the command that starts the game client and runs it detached with the server's address.
// The user's own command wins if it splits into anything; otherwise the client is looked for on
// the PATH, then in /usr/games. An empty list means that none was found, and startJoin() answers
// it with false.
const QString kClient = QStringLiteral("ezquake");

QString findClient()
{
    const QString onPath = QStandardPaths::findExecutable(kClient);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(kClient, {QStringLiteral("/usr/games")});
}

}  // namespace

QStringList joinCommand(const QString& userCommand)
{
    const QStringList split = QProcess::splitCommand(userCommand);
    if (!split.isEmpty())
        return split;
    const QString client = findClient();
    return client.isEmpty() ? QStringList() : QStringList{client};
}

bool startJoin(const QStringList& command, const QString& address)
{
    if (command.isEmpty())
        return false;
    // The user's arguments stay ahead: "ezquake -window" runs ezquake with -window +connect
    // ADDRESS.
    return QProcess::startDetached(command.first(), command.mid(1)
                                                        << QStringLiteral("+connect") << address);
}
