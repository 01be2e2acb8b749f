// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the tests of brannix-query.

#include "support/Fixtures.h"
#include "support/SampleReply.h"
#include "udppeer/UdpPeer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <vector>

namespace clitest {

using udppeer::loopback;

inline QString local(quint16 port) { return QStringLiteral("127.0.0.1:%1").arg(port); }

// The name the server gave its player `id`: 31 characters, filled with x.
inline QString player32Name(int id)
{
    return QStringLiteral("Player %1 with a long name ").arg(id).leftJustified(31, u'x');
}

inline QJsonArray jsonOf(const QByteArray& out) { return QJsonDocument::fromJson(out).array(); }

}  // namespace clitest
