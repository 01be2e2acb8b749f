// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "cli/ServerResult.h"
#include "core/QwCharset.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Which servers the report keeps, in which order, and whether it holds
// their addresses only.
struct Selection {
    enum class SortKey { Players, Ping, Name, Address };

    bool addressesOnly = false;  // --list
    bool notEmpty = false;       // --not-empty
    QString find;                // --find, empty for none
    std::optional<SortKey> sort;
    TextReading reading = TextReading::CodePage;

    // Whether any server must be queried for the selection.
    bool filters() const { return notEmpty || !find.isEmpty(); }
};

// The --sort value of a key's name, or nothing.
std::optional<Selection::SortKey> sortKeyNamed(const QString& name);

// Whether the result stays in the report: every one without a filter; with
// one, answered servers with a player (whose name holds the text sought,
// in any case).
bool isSelected(const ServerResult& result, const Selection& selection);

// Sorted by the key, keeping the order given among equals: the most
// players, the shortest ping, the name or the address first; for players,
// ping and name, servers that did not answer last.
void sortResults(std::vector<ServerResult>& results, Selection::SortKey key, TextReading reading);

// The server's "a.b.c.d:port" and a newline, as an address list holds it;
// nothing for an address that names no server.
QByteArray listLine(const ServerResult& result);
