// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "qwlocal/LocalServer.h"
#include "qwlocal/QwLocalError.h"

#include <memory>
#include <string>

// Starts a local server for one test; on failure returns null and leaves the
// reason in error, so that the test fails with it instead of an exception.
inline std::unique_ptr<qwlocal::LocalServer> startServer(const qwlocal::ServerOptions& options,
                                                         std::string& error)
{
    try {
        return std::make_unique<qwlocal::LocalServer>(options);
    } catch (const qwlocal::QwLocalError& e) {
        error = e.what();
        return nullptr;
    }
}

// The reason the server cannot run here, or empty when mvdsv and ktx are installed.
inline std::string serverMissing()
{
    try {
        qwlocal::locateServerBinaries();
        return {};
    } catch (const qwlocal::QwLocalError& e) {
        return e.what();
    }
}
