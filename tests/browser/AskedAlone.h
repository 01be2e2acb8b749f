// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/EngineSource.h"

#include "qwlocal/LocalServer.h"

#include <QtTest>

#include <optional>

// The one row the browser's own engine source emits for a real server.
inline std::optional<ServerRow> askedAlone(const qwlocal::LocalServer& server)
{
    EngineSource source;
    std::optional<ServerRow> row;
    QObject::connect(&source, &ServerSource::serversAnswered,
                     [&row](const std::vector<ServerRow>& rows) { row = rows.back(); });
    source.refreshAlone({u"127.0.0.1:%1"_qs.arg(server.port())});
    return QTest::qWaitFor([&row] { return row.has_value(); }, 10000) ? row : std::nullopt;
}
