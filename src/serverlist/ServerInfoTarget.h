// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// What the browser asks of the main window: show this server's status, as
// if the user had typed host and port and pressed Info. The main window
// comes to the front; while its own query runs, the request waits for it
// to end.
class ServerInfoTarget {
public:
    virtual void showServerInfo(const QString& host, const QString& port) = 0;

protected:
    ~ServerInfoTarget() = default;
};
