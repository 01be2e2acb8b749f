// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/ServerSource.h"

#include <QTimer>

#include <vector>

// Made-up servers for the browser's benchmarks, without any network: a
// refresh waits as long as a master's answer takes, lists the servers in
// batches of a master's datagram, then answers them
// in a shuffled order in batches of a few hundred, a batch a turn of the
// event loop, as the engine delivers them. Each row is made when it is
// emitted (the same for the same index), so that the source keeps no copy
// of what the window holds. About one server in eight gives no answer,
// one in a hundred no status reply, and nearly half the others are empty.
class MadeUpSource : public ServerSource {
public:
    static constexpr int kListBatch = 244;  // the entries of a master's datagram
    static constexpr int kAnswerBatch = 256;
    static constexpr int kMasterAnswerMs = 100;

    explicit MadeUpSource(int count);

    void refresh(const QStringList& masters, const QStringList& extraAddresses) override;
    void refreshAlone(const QStringList& addresses) override;
    void stop() override;

    static QString address(int index);
    static ServerRow madeUpRow(int index);
    // A friends list that matches many of the made-up players: every name
    // of two syllables, and "*part*" rules.
    static QByteArray madeUpFriends();

private:
    void nextBatch();
    void listSome();
    void answerSome();

    int count_;
    std::vector<int> answerOrder_;
    int listed_ = 0;
    int answered_ = 0;
    QTimer masterAnswer_;
    QTimer turn_;
};
