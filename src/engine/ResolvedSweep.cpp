// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/ResolvedSweep.h"

#include <QTimer>

#include <set>

// Resolves the hosts of the given servers and masters, then runs them through one ServerSweep and
// relays its signals. Each distinct host is looked up once; the answers gather in hosts_, and the
// last one awaited fills, connects and starts the sweep. Servers and masters must be added before
// start(), since the sweep is filled from them by index. running_ gates the relayed signals, so a
// cancelled run stays silent even when answers still arrive.
ResolvedSweep::ResolvedSweep(SweepOptions options, QObject* parent)
    : QObject(parent), options_(options), resolver_(this)
{
    connect(&resolver_, &HostResolver::resolved, this, &ResolvedSweep::resolved);
}

ResolvedSweep::~ResolvedSweep() { cancel(); }

void ResolvedSweep::addServer(SweepTarget target)
{
    Given server;
    server.target = std::move(target);
    given_.push_back(std::move(server));
}

void ResolvedSweep::addMaster(SweepTarget target)
{
    Master master;
    master.target = std::move(target);
    masters_.push_back(std::move(master));
}

const std::vector<std::size_t>& ResolvedSweep::givenOf(std::size_t server) const
{
    static const std::vector<std::size_t> none;
    // Servers that only a master listed can have numbers past the end, as the table grows only
    // while given servers are added.
    return server < givenOfServer_.size() ? givenOfServer_[server] : none;
}

void ResolvedSweep::start()
{
    if (started_)
        return;
    started_ = true;
    running_ = true;
    // A set, so that a host shared by several entries is looked up once and counted once in
    // awaited_.
    std::set<QString> names;
    for (const Given& server : given_)
        if (!server.target.host.isEmpty())
            names.insert(server.target.host);
    for (const Master& master : masters_)
        if (!master.target.host.isEmpty())
            names.insert(master.target.host);
    awaited_ = names.size();
    for (const QString& name : names)
        resolver_.lookUp(name);
    // Everything is emitted from the loop, also without a name to look up.
    if (names.empty())
        QTimer::singleShot(0, this, [this] {
            // cancel() may have been called between start() and this timer.
            if (running_)
                startSweep();
        });
}

void ResolvedSweep::cancel()
{
    running_ = false;
    if (sweep_)
        sweep_->cancel();
}

void ResolvedSweep::resolved(const QString& host, const HostAddresses& addresses)
{
    // A second answer for a host must not lower awaited_ again: the sweep would start early and
    // hosts_.at() would throw for a name still unanswered.
    if (!running_ || hosts_.contains(host))
        return;
    hosts_.emplace(host, addresses);
    if (--awaited_ == 0)
        startSweep();
}

void ResolvedSweep::startSweep()
{
    sweep_ = std::make_unique<ServerSweep>(options_);
    addGivenServers();
    addMasters();
    connectSweep();
    const int error = sweep_->start();
    emit ready(error);
    // A slot connected to ready() may have called cancel().
    if (!running_)
        return;
    if (error != 0) {
        running_ = false;
        emit finished();
        return;
    }
    // Reports the given servers; those the masters list follow through masterListGrew.
    listNew();
}

// A name with several addresses is asked at its first, as the main
// window's Info asks it.
void ResolvedSweep::addGivenServers()
{
    for (std::size_t i = 0; i < given_.size(); ++i) {
        Given& server = given_[i];
        if (server.target.host.isEmpty())
            continue;
        const HostAddresses& host = hosts_.at(server.target.host);
        if (host.error != 0) {
            server.lookupError = host.error;
            continue;
        }
        // Relies on a lookup without error having at least one address.
        server.endpoint = Endpoint{host.addresses.front(), server.target.port};
        if (!isServerEndpoint(*server.endpoint)) {
            server.notAServer = true;
            continue;
        }
        const std::size_t before = sweep_->servers().size();
        server.server = sweep_->addServer(*server.endpoint);
        server.leftOut = !server.server;
        // A number below the earlier count was already taken: with 3 servers before, 3 is a new
        // server and 1 repeats the second.
        server.repeat = server.server && *server.server < before;
        if (!server.server)
            continue;
        givenOfServer_.resize(sweep_->servers().size());
        givenOfServer_[*server.server].push_back(i);
    }
}

void ResolvedSweep::addMasters()
{
    for (std::size_t m = 0; m < masters_.size(); ++m) {
        Master& master = masters_[m];
        if (master.target.host.isEmpty())
            continue;
        const HostAddresses& host = hosts_.at(master.target.host);
        master.lookupError = host.error;
        for (const std::uint32_t address : host.addresses) {
            const Endpoint endpoint{address, master.target.port};
            const std::optional<std::size_t> index = sweep_->addMaster(endpoint);
            master.addresses.push_back({endpoint, index});
            // Only an index equal to the table's size is a new sweep master. A lower one is an
            // address added before, which stays with the spelling that named it first.
            if (index && *index == masterOfSweep_.size())
                masterOfSweep_.push_back(m);
        }
    }
}

void ResolvedSweep::connectSweep()
{
    ServerSweep* sweep = sweep_.get();
    connect(sweep, &ServerSweep::masterListGrew, this, [this] { listNew(); });
    connect(sweep, &ServerSweep::masterFinished, this, [this](std::size_t index) {
        if (running_)
            emit masterFinished(index);
    });
    connect(sweep, &ServerSweep::mastersFinished, this, [this] {
        if (running_)
            emit mastersFinished();
    });
    connect(sweep, &ServerSweep::serverFinished, this, [this](std::size_t server) {
        if (running_)
            emit serverFinished(server);
    });
    connect(sweep, &ServerSweep::finished, this, [this] {
        if (!running_)
            return;
        running_ = false;
        emit finished();
    });
}

void ResolvedSweep::listNew()
{
    const std::size_t to = sweep_->servers().size();
    if (!running_ || to == listedUpTo_)
        return;
    // listedUpTo_ moves before the signal, so a nested call from a slot cannot report the same
    // range again. Growth from 5 to 8 servers emits [5, 8).
    const std::size_t from = std::exchange(listedUpTo_, to);
    emit serversListed(from, to);
}
