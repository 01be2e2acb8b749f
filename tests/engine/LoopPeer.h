// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/Endpoint.h"

#include <QByteArray>
#include <QSocketNotifier>

#include <functional>
#include <memory>
#include <vector>

// A UDP peer on 127.0.0.1 that lives in the test's event loop beside the
// engine: every datagram it receives is counted and handed to its script,
// which may answer at once.
class LoopPeer {
public:
    // The number of the datagram received (1 for the first) and its bytes.
    using Script = std::function<void(LoopPeer& peer, int received, const QByteArray& datagram)>;

    explicit LoopPeer(Script script = {});
    ~LoopPeer();
    LoopPeer(const LoopPeer&) = delete;
    LoopPeer& operator=(const LoopPeer&) = delete;

    Endpoint endpoint() const { return {0x7F000001, port_}; }
    int received() const { return received_; }
    // How many of the datagrams received were exactly these bytes.
    int receivedOf(const QByteArray& bytes) const;
    // To the sender of the last datagram received.
    void reply(const QByteArray& bytes);
    void sendTo(const Endpoint& to, const QByteArray& bytes);
    const Endpoint& lastSender() const { return lastSender_; }

private:
    void readAll();

    int fd_ = -1;
    quint16 port_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    Script script_;
    int received_ = 0;
    std::vector<QByteArray> log_;
    Endpoint lastSender_;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
quint16 unusedLoopbackPort();

// One peer sends a datagram to another, and this waits until the loop has
// given it to the second: every socket notice that was due before has had
// its turn by then, so a check that nothing more came is sound.
[[nodiscard]] bool eventLoopRoundTrip();

// A datagram of a master's list naming these servers, with or without the
// four 0xFF bytes before its header.
QByteArray masterListDatagram(const std::vector<Endpoint>& servers, bool prefix = true);
