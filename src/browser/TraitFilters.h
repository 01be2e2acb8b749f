// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerTraits.h"

#include <QByteArray>

// The filters on what a server's settings show. A mod or mode filter lets
// through the servers whose value is that one, byte for byte; empty lets
// any through.
struct TraitFilters {
    QByteArray mod;
    QByteArray mode;
    bool noPassword = false;  // hides the servers whose players need a password
};

// Whether a server passes the filters. While any is set, a server that did
// not answer is hidden: its settings are not known.
bool passesTraits(const TraitFilters& filters, bool answered, const ServerTraits& traits);
