// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "support/Form1Fixture.h"
#include "support/InfoQuery.h"
#include "support/UdpPeer.h"

#include <QtTest>

inline void startQuery(Form1Fixture& f, const QString& host, const QString& port)
{
    startQuery(*f.form, host, port);
}

// Info against the peer on 127.0.0.1; true once the peer has the request.
[[nodiscard]] inline bool queryPeer(Form1Fixture& f, UdpPeer& peer)
{
    startQuery(f, QStringLiteral("127.0.0.1"), QString::number(peer.port()));
    return f.form->SocketOpen == 1 && peer.receive().has_value();
}

// The same, answered with `reply`; true once the window has shown it.
[[nodiscard]] inline bool queryAnswered(Form1Fixture& f, UdpPeer& peer, const QByteArray& reply)
{
    if (!queryPeer(f, peer))
        return false;
    peer.reply(reply);
    return QTest::qWaitFor([&] { return !f.form->tot->isHidden(); });
}
