// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/DatagramSocket.h"
#include "engine/Endpoint.h"
#include "engine/MasterQuery.h"
#include "engine/StatusQuery.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct SweepOptions {
    int timeoutMs = 1000;  // per attempt, of a server or a master
    int retries = 2;       // attempts after the first
    int inFlight = 128;    // server queries asked and not yet final at once
    // The rest of a split reply is awaited for half the ping, within these.
    double quietGapMinMs = 2;
    double quietGapMaxMs = 50;
    // A master's list is over when none of its datagrams came for this long
    // (and at the latest as long after its first as all attempts take).
    int masterQuietGapMs = 300;
    // Distinct servers a run, given and listed together.
    std::size_t maxServers = 65536;
    // False: only the masters are asked; servers() still gathers the given
    // and the listed servers, and the sweep finishes with the masters.
    bool askServers = true;
};

// Queries many game servers at once from one unconnected UDP socket, after
// asking master servers for more of them, inside the caller's Qt event
// loop: nothing blocks, and each result is told as soon as it is final.
//
// Replies are matched by their source address and port; datagrams from
// anyone else, or for a query that is over, are ignored. An ICMP error
// about a peer ends its query at once. The given servers are asked at
// once; the servers the masters list follow them in servers(), merged in
// the masters' order without repeats, and are asked as soon as the lists
// of their master and of every master before it are over.
class ServerSweep : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit ServerSweep(SweepOptions options = {}, QObject* parent = nullptr);
    ~ServerSweep() override;

    // Before start(). A server's index in servers(); the one it has when
    // given twice. Nothing for no server address (see isServerEndpoint)
    // and past the cap (capped() then tells).
    std::optional<std::size_t> addServer(Endpoint server);
    // Before start(). A master's index for masterOutcome(); a name with
    // several addresses is added once for each.
    std::optional<std::size_t> addMaster(Endpoint master);

    // Opens the socket and begins in the event loop: 0, or the Winsock
    // error of the socket, and then nothing happens and no signal comes.
    // A sweep runs once.
    int start();
    // Stops at once: nothing more is sent, read or told; the outcomes stay
    // as they are (Pending for those not final). May be called from a slot.
    void cancel();

    // The socket's port, while the sweep runs.
    std::uint16_t localPort() const { return socket_.localPort(); }
    const std::vector<Endpoint>& servers() const { return servers_; }
    const ServerOutcome& outcome(std::size_t index) const;
    std::size_t masterCount() const { return masters_.size(); }
    const MasterOutcome& masterOutcome(std::size_t index) const;
    // The servers a master has named so far, each once, in its order; they
    // join servers() once its list is over.
    const std::vector<Endpoint>& masterServers(std::size_t index) const;
    // Servers were left out to stay within SweepOptions::maxServers.
    bool capped() const { return capped_; }
    bool mastersDone() const { return mastersDone_; }
    bool isFinished() const { return finished_; }

    // Each signal comes from the event loop, never from a call of the
    // caller's; a slot may call cancel(), and must not delete the sweep
    // (deleteLater() may).
signals:
    // A datagram of a master's list named servers it had not named before.
    void masterListGrew(std::size_t index);
    // A master's outcome is final.
    void masterFinished(std::size_t index);
    // Every master's list is over (at once when there is none); servers()
    // now holds every listed one, and no server is added after this.
    void mastersFinished();
    // A server's outcome is final; the servers are told as they end, not
    // in their order.
    void serverFinished(std::size_t index);
    // Every master and every server is final.
    void finished();

private:
    void onReadable();
    void work();
    void readErrors();
    void readDatagrams();
    void receive(const DatagramSocket::Datagram& datagram, Clock::time_point now);
    void expire(Clock::time_point now);
    void expireMasters(Clock::time_point now);
    void actOnMaster(std::size_t index, QueryStep next, Clock::time_point now);
    void actOnServer(std::size_t index, QueryStep next, Clock::time_point now);
    DatagramSocket::SendResult send(const Endpoint& to, std::string_view request);
    template <typename Query, typename Timing>
    bool sendRequest(Query& query, const Timing& timing, const Endpoint& to,
                     std::string_view request, Clock::time_point now);
    void sendMaster(std::size_t index, Clock::time_point now);
    void finishMaster(std::size_t index);
    void mergeMasterLists();
    void startServers(Clock::time_point now);
    void sendServer(std::size_t index, Clock::time_point now);
    void finishServer(std::size_t index);
    void armTimer();
    void checkFinished();
    std::optional<std::size_t> activeServer(const Endpoint& from) const;
    std::optional<std::size_t> activeMaster(const Endpoint& from) const;

    SweepOptions options_;
    StatusTiming statusTiming_;
    MasterTiming masterTiming_;
    DatagramSocket socket_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;

    std::vector<Endpoint> servers_;
    std::vector<StatusQuery> queries_;
    std::unordered_map<std::uint64_t, std::size_t> serverIndex_;  // endpoint -> server
    std::unordered_map<std::uint64_t, std::size_t> active_;       // endpoint -> server
    std::size_t nextToStart_ = 0;
    std::size_t serversDone_ = 0;

    std::vector<MasterQuery> masters_;
    std::unordered_map<std::uint64_t, std::size_t> activeMasters_;  // endpoint -> master
    std::size_t nextMasterToMerge_ = 0;

    bool capped_ = false;
    bool mastersDone_ = false;
    bool started_ = false;
    bool running_ = false;
    bool finished_ = false;
};
