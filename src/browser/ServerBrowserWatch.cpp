// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// After each refresh: friends' notices, the history; and the watch's
// refreshes.
#include "browser/ServerBrowser.h"

void ServerBrowser::connectFriends()
{
    connect(&followUp_, &RefreshFollowUp::joinRequested, this, &ServerBrowser::joinServer);
    connect(&followUp_, &RefreshFollowUp::statusChanged, this, &ServerBrowser::updateStatus);
    // The user's refresh runs on: this tick is skipped.
    connect(&watchTimer_, &WatchTimer::due, this, [this] {
        if (!running_)
            refresh();
    });
}
