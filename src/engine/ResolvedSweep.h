// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "engine/HostResolver.h"
#include "engine/ServerSweep.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A server or master as the caller spelled it, split by the caller's own
// rules into the host to look up and the port. An empty host: the caller
// refused the spelling, and it is not asked.
struct SweepTarget {
    QString spelling;
    QString host;
    quint16 port = 0;
};

// The whole road of a run from the caller's spellings to its results: the
// host names are looked up off the event loop (each once), each given
// server is asked at its first address and each master at every address
// of its name, in one ServerSweep; each result is reported by the sweep's
// server number, which leads back to the spellings and the address asked.
//
// Runs in the event loop of the thread it lives in. Each signal comes from
// that loop; after cancel() none comes, whichever slot calls it.
class ResolvedSweep : public QObject {
    Q_OBJECT
public:
    // What became of a given server before any request.
    struct Given {
        SweepTarget target;
        std::optional<Endpoint> endpoint;   // its first address, once looked up
        std::optional<std::size_t> server;  // the sweep's number, once added
        int lookupError = 0;                // the Winsock number of a failed lookup
        bool notAServer = false;            // its address names no server
        bool leftOut = false;               // beyond the run's cap
        bool repeat = false;                // an earlier spelling names the same server
    };
    // A master and the addresses of its name.
    struct Master {
        SweepTarget target;
        int lookupError = 0;
        struct Address {
            Endpoint endpoint;
            std::optional<std::size_t> sweepMaster;  // nothing: no server address
        };
        std::vector<Address> addresses;
    };

    explicit ResolvedSweep(SweepOptions options = {}, QObject* parent = nullptr);
    ~ResolvedSweep() override;

    // Before start().
    void addServer(SweepTarget target);
    void addMaster(SweepTarget target);
    // Looks the names up, then runs the sweep.
    void start();
    void cancel();

    const SweepOptions& options() const { return options_; }
    const std::vector<Given>& given() const { return given_; }
    const std::vector<Master>& masters() const { return masters_; }
    // The spelling of a master of the sweep, by the sweep's master index.
    std::size_t masterOf(std::size_t sweepMaster) const { return masterOfSweep_.at(sweepMaster); }
    // The given servers (indexes into given()) that a sweep server answers for.
    const std::vector<std::size_t>& givenOf(std::size_t server) const;
    // Null until ready().
    ServerSweep* sweep() { return sweep_.get(); }
    const ServerSweep* sweep() const { return sweep_.get(); }

signals:
    // The names are looked up and given() and masters() are final: the
    // sweep runs (socketError 0), or its socket did not open, and then
    // nothing was asked and only finished() follows.
    void ready(int socketError);
    // Servers new to the run, by the sweep's numbers [from, to): the given
    // ones at ready(), then those the masters list, as they are read.
    void serversListed(std::size_t from, std::size_t to);
    void serverFinished(std::size_t server);
    void masterFinished(std::size_t sweepMaster);
    // Every master's list is over; the sweep's order() is whole.
    void mastersFinished();
    void finished();

private:
    void resolved(const QString& host, const HostAddresses& addresses);
    void startSweep();
    void addGivenServers();
    void addMasters();
    void connectSweep();
    void listNew();

    SweepOptions options_;
    HostResolver resolver_;
    std::vector<Given> given_;
    std::vector<Master> masters_;
    std::map<QString, HostAddresses> hosts_;
    std::size_t awaited_ = 0;
    std::unique_ptr<ServerSweep> sweep_;
    std::vector<std::vector<std::size_t>> givenOfServer_;
    std::vector<std::size_t> masterOfSweep_;
    std::size_t listedUpTo_ = 0;
    bool started_ = false;
    bool running_ = false;
};
