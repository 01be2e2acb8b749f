// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerTraits.h"

#include <QIcon>
#include <QString>

// The padlock the server table shows for a server that asks its players
// for a password, drawn anew (it needs the application's pixmaps).
QIcon lockIcon();

// Who needs a password, in words: the lock's tooltip and what a screen
// reader hears; empty when nobody does.
QString passwordsText(const Passwords& passwords);
