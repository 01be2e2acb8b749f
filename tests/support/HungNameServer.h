// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// The name server of a test's private network (privatenetwork::rerunHung):
// a UDP socket on 127.0.0.1:53 that hears every query and answers none,
// so that each lookup hangs, until the test has it answer them all (the
// name does not exist).
class HungNameServer {
public:
    HungNameServer();
    bool isListening() const { return socket_.isBound(); }

    // Waits until a query for `name` came (or had come); false when none
    // came within the time.
    bool waitForQuery(const QString& name, int timeoutMs = 10000);
    // The names asked so far, each once, in the order first asked; reads
    // what came within waitMs first.
    QStringList names(int waitMs = 0);
    // Answers every query heard, and those that come within waitMs.
    void answerAll(int waitMs = 0);

private:
    struct Query {
        QByteArray datagram;
        sockaddr_in from;
    };
    // Reads the queries that come within waitMs (at least those waiting).
    void collect(int waitMs);
    void answer(const Query& query);

    udppeer::UdpPeer socket_;
    std::vector<Query> unanswered_;
    QStringList names_;
};
