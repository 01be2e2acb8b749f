// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// The program's names as the user sees them, shared by the program, its
// tests and its benchmarks.

// The caption of every error report.
inline const QString kApplicationTitle = QStringLiteral("Brannix v.2 By Tolvar");
// The main window's title while no server's name is shown.
inline const QString kMainWindowTitle = QStringLiteral("Brannix v.3");
// The program's short name: its window class and its desktop entry's name.
inline const QString kProgramName = QStringLiteral("brannix");
