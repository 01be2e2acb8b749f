// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/JoinCommand.h"

#include "serverlist/JoinPlan.h"

#include <QProcess>

// Finds the client's words and starts them detached from this program; a command that cannot be
// split and a client not found both arrive as an empty list, which startJoin() answers with false.
QStringList joinCommand(const QString& userCommand) { return clientCommand(userCommand).words; }

bool startJoin(const QStringList& command, const QString& address)
{
    if (command.isEmpty())
        return false;
    return QProcess::startDetached(command.first(), command.mid(1)
                                                        << QStringLiteral("+connect") << address);
}
