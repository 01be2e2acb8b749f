// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/TraitFilters.h"

// Joins the set filters with a logical and; with none set it says yes before looking at the
// server, so one that did not answer passes too.
bool passesTraits(const TraitFilters& filters, bool answered, const ServerTraits& traits)
{
    const bool any = filters.mod.isEmpty() && filters.mode.isEmpty() && !filters.noPassword;
    if (any)
        return true;
    if (!answered)
        return false;
    return (filters.mod.isEmpty() || traits.mod == filters.mod)
           && (filters.mode.isEmpty() || traits.mode == filters.mode)
           && !(filters.noPassword && traits.passwords.players);
}
