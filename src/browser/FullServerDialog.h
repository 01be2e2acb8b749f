// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

class QWidget;

// What to do when Join finds the server full.
enum class FullServerChoice { Observe, Wait, Cancel };

// "Server is full (16/16)" with Observe, Wait for a free slot and Cancel.
FullServerChoice askFullServer(const QString& serverName, const QString& count, QWidget* parent);
