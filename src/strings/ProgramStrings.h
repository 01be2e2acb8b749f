// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/PlatformErrors.h"
#include "core/ServerAddress.h"

#include <QString>

// The program's names and messages as the user sees them, shared by the
// program, the command line, their tests and the benchmarks.

// The caption of every error report.
inline const QString kApplicationTitle = QStringLiteral("Brannix v.2 By Tolvar");
// The main window's title while no server's name is shown.
inline const QString kMainWindowTitle = QStringLiteral("Brannix v.3");
// The program's short name: its window class and its desktop entry's name.
inline const QString kProgramName = QStringLiteral("brannix");

// Why an address cannot be queried. An address too long for the window's
// counter fails as the counter's range check does.
inline QString refusalText(ServerAddress::Refusal refusal)
{
    switch (refusal) {
    case ServerAddress::Refusal::Empty: return QStringLiteral("Empty address");
    case ServerAddress::Refusal::TooLongToCount: return ERangeError().message();
    case ServerAddress::Refusal::HostTooLong: break;
    }
    return QStringLiteral("The server name is too long: at most %1 characters.")
        .arg(ServerAddress::kMaxHostLength);
}
