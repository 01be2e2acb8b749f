// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/DatagramSocket.h"
#include "engine/Endpoint.h"
#include "engine/Inbox.h"
#include "engine/MasterQuery.h"
#include "engine/Moment.h"
#include "engine/SendPacer.h"
#include "engine/StatusQuery.h"
#include "query/StatusExchange.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

struct SweepOptions {
    // Server queries asked and not yet final at once. Enough to keep a
    // refresh of the public masters' servers within one timeout, few
    // enough that the answers of a burst fit the socket's receive queue.
    static constexpr int kDefaultInFlight = 1000;

    int timeoutMs = 1000;  // per attempt, of a server or a master
    int retries = 2;       // a server's attempts after the first (a master's: MasterQuery)
    int inFlight = kDefaultInFlight;
    // The rest of a split reply is awaited for half the ping, within these.
    double quietGapMinMs = 2;
    double quietGapMaxMs = 50;
    // An answer of a master is over when none of its datagrams came for
    // this long (and the list at the latest as long after its first
    // datagram as all attempts take); the master is then asked again
    // until its list is confirmed.
    int masterQuietGapMs = 300;
    // Distinct servers a run, given and listed together.
    std::size_t maxServers = 65536;
    // False: only the masters are asked; servers() still gathers the given
    // and the listed servers, and the sweep finishes with the masters.
    bool askServers = true;
    // New requests per second and at once; 0: as the socket's receive
    // queue allows (SendPacer::forReceiveBuffer).
    double sendsPerSecond = 0;
    double sendBurst = 0;
    // What each server is asked (one of query/StatusExchange.h's requests).
    std::string_view statusRequest = kStatusRequest;
};

// Queries many game servers at once from one unconnected UDP socket, after
// asking master servers for more of them, inside the caller's Qt event
// loop (of the thread the sweep lives in): nothing blocks, and each result
// is emitted as soon as it is final.
//
// Servers are numbered as they become known: the given ones first, then
// each server a master names for the first time, in the order the
// datagrams of the lists arrive; each is asked as soon as it is known, as
// far as the in-flight limit and the pacing allow (those held back in the
// order of the results, as far as it is known). order() is the order of
// the results: the given servers, then each master's servers in the
// masters' order without repeats; it grows as the first master still open
// lists servers, and by the next master's once it is over.
//
// Replies are matched by their source address and port; datagrams from
// anyone else, or for a query that is over, are ignored. An ICMP error
// about a peer ends its query at once. Pings are measured between the
// moment each request left and the kernel's receive time of the reply.
class ServerSweep : public QObject {
    Q_OBJECT
public:
    using Clock = engine::SteadyClock;

    explicit ServerSweep(SweepOptions options = {}, QObject* parent = nullptr);
    ~ServerSweep() override;

    // Before start(). A server's number; the one it has when given twice.
    // Nothing for no server address (see isServerEndpoint) and past the cap
    // (capped() then says so).
    std::optional<std::size_t> addServer(Endpoint server);
    // Before start(). A master's index for masterOutcome(); a master given
    // twice is asked once.
    std::optional<std::size_t> addMaster(Endpoint master);

    // Opens the socket and begins in the event loop: 0, or the Winsock
    // error of the socket, and then nothing happens and no signal comes.
    // A sweep runs once.
    int start();
    // Stops at once: nothing more is sent, read or emitted, also when
    // called from a slot of one of its signals; the outcomes stay as they
    // are (Pending for those not final).
    void cancel();

    // The socket's port, while the sweep runs.
    std::uint16_t localPort() const { return socket_.localPort(); }
    // Every server by its number.
    const std::vector<Endpoint>& servers() const { return servers_; }
    const ServerOutcome& outcome(std::size_t server) const;
    // A final outcome with the reply's datagrams, handed over: the sweep
    // keeps the rest of the outcome, without them.
    ServerOutcome takeOutcome(std::size_t server);
    // The numbers of the servers in the order of the results, as far as it
    // is final (it only grows at its end).
    const std::vector<std::size_t>& order() const { return order_; }

    std::size_t masterCount() const { return masters_.size(); }
    const MasterOutcome& masterOutcome(std::size_t index) const;
    // The servers a master has named so far, each once, in its order.
    const std::vector<Endpoint>& masterServers(std::size_t index) const;

    // Servers were left out to stay within SweepOptions::maxServers, and
    // the entries of the masters' lists that named them.
    bool capped() const { return capped_; }
    std::size_t leftOut() const;
    bool mastersDone() const { return mastersDone_; }
    bool isFinished() const { return finished_; }
    // Servers asked at least once, final, and answered with a status reply.
    std::size_t askedCount() const { return asked_; }
    std::size_t finishedCount() const { return finishedServers_; }
    std::size_t answeredCount() const { return answered_; }
    // Datagrams the kernel dropped because the receive queue was full.
    std::uint32_t receiveDrops() const { return socket_.drops(); }
    const SendPacer& pacer() const { return pacer_; }

    // Each signal comes from the event loop, never from a call of the
    // caller's; a slot may call cancel(), and must not delete the sweep
    // (deleteLater() may).
signals:
    // A datagram of a master's list named servers it had not named before;
    // those new to the sweep are at the end of servers() and already asked,
    // and order() may have grown.
    void masterListGrew(std::size_t index);
    // A master's outcome is final; order() may have grown.
    void masterFinished(std::size_t index);
    // Every master's list is over (at once when there is none); order()
    // now holds every server, and no server is added after this.
    void mastersFinished();
    // A server's outcome is final; servers end in any order.
    void serverFinished(std::size_t server);
    // Every master and every server is final.
    void finished();

private:
    enum class Kind : bool { Server, Master };
    struct Due {
        Clock::time_point at;
        std::uint64_t key;
        Kind kind;
        bool operator>(const Due& other) const { return at > other.at; }
    };
    struct Asking {
        std::size_t server;
        StatusQuery query;
        Clock::time_point scheduled{};  // its deadline as last put on the heap
    };

    void onReadable();
    void emitGrownLists();
    void work();
    void readErrors(int most);
    void readDatagrams();
    void receive(const Inbox::Entry& datagram);
    bool receiveList(std::size_t master, const Inbox::Entry& datagram,
                     const engine::Moment& arrival);
    void expire(Clock::time_point now);
    void expireMaster(std::uint64_t key, Clock::time_point at, Clock::time_point now);
    void expireServer(std::uint64_t key, Clock::time_point at);
    void actOnMaster(std::size_t index, QueryStep next);
    void actOnServer(std::uint64_t key, QueryStep next);
    DatagramSocket::SendResult send(const Endpoint& to, std::string_view request);
    void sendMaster(std::size_t index);
    void sendServer(std::uint64_t key);
    void afterSend(std::uint64_t key, const DatagramSocket::SendResult& result);
    void takeBatch(std::size_t count);
    bool sendBatch();
    void finishMaster(std::size_t index);
    void mergeMasterLists();
    std::optional<std::size_t> addKnown(Endpoint server, std::uint64_t rank);
    void addListed(std::size_t master, const std::vector<Endpoint>& listed);
    void startServers();
    void finishServer(std::uint64_t key);
    void scheduleMaster(std::size_t index);
    void scheduleServer(Asking& asking, std::uint64_t key);
    void armTimer();
    void checkFinished();

    SweepOptions options_;
    StatusTiming statusTiming_;
    MasterTiming masterTiming_;
    DatagramSocket socket_;
    Inbox inbox_;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer timer_;
    SendPacer pacer_;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> deadlines_;

    std::vector<Endpoint> servers_;
    std::vector<ServerOutcome> outcomes_;                          // final ones, by number
    std::unordered_map<std::uint64_t, std::size_t> serverNumber_;  // endpoint -> number
    // Known, not yet asked: (rank, number), the lowest rank first.
    using Ranked = std::pair<std::uint64_t, std::size_t>;
    std::priority_queue<Ranked, std::vector<Ranked>, std::greater<>> toAsk_;
    std::unordered_map<std::uint64_t, Asking> asking_;  // endpoint -> query
    // The servers of the batch being sent: endpoint keys, addresses, moments.
    std::vector<std::uint64_t> batch_;
    std::vector<Endpoint> batchTo_;
    std::vector<engine::Moment> batchAt_;
    std::vector<std::size_t> order_;
    std::vector<bool> inOrder_;
    std::size_t leftOutAtCap_ = 0;
    std::size_t asked_ = 0;
    std::size_t finishedServers_ = 0;
    std::size_t answered_ = 0;

    std::vector<MasterQuery> masters_;
    std::unordered_map<std::uint64_t, std::size_t> activeMasters_;  // endpoint -> master
    std::vector<Clock::time_point> masterScheduled_;
    std::vector<std::size_t> grownMasters_;  // lists grown by the datagrams just read
    Clock::time_point nextMasterAskAt_{};
    std::size_t nextMasterToMerge_ = 0;  // the first master whose list is not all in order_
    std::size_t mergedOfMaster_ = 0;     // of its servers, those looked at

    bool capped_ = false;
    bool mastersDone_ = false;
    bool started_ = false;
    bool running_ = false;
    bool finished_ = false;
};
