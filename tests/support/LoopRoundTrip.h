// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/UdpClient.h"
#include "support/UdpPeer.h"

#include <QTest>

// A round trip of a client of its own through the event loop: a request
// to a peer, and the peer's answer handled. Every datagram and notice that
// was due before that answer has had its turn by then, so a check that
// nothing more came is sound.
[[nodiscard]] inline bool laterRoundTripHandled()
{
    UdpPeer peer;
    TUDPClient client;
    bool handled = false;
    client.OnData = [&client, &handled] {
        char buffer[16];
        handled = client.Read(buffer, sizeof buffer) > 0;
    };
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = QString::number(peer.port());
    client.Open();
    client.Send("ping");
    if (!peer.receive())
        return false;
    peer.reply("later");
    return QTest::qWaitFor([&handled] { return handled; }, 10000);
}
