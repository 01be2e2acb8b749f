// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QString>

// The star the players pane shows beside a friend's name, drawn anew (it
// needs the application's pixmaps).
QIcon friendIcon();

// A friend's name as a screen reader hears it: "Ranger (friend)".
QString friendReading(const QString& name);
// The mark's tooltip.
QString friendToolTip();
