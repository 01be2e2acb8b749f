// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <QByteArray>

#include <optional>

// The loopback peer with Qt's byte arrays and plain millisecond timeouts,
// as the tests compare them.
class UdpPeer : public udppeer::UdpPeer {
public:
    using udppeer::UdpPeer::UdpPeer;

    std::optional<QByteArray> receive(int timeoutMs = 5000);
    void reply(const QByteArray& bytes);
    void sendTo(const sockaddr_in& to, const QByteArray& bytes);
    void send(const QByteArray& bytes);
    int receiveError(int timeoutMs = 5000);
};
