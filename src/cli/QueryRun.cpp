// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/QueryRun.h"

#include "cli/AddressRules.h"
#include "cli/Messages.h"
#include "cli/ReportRun.h"
#include "core/WinsockErrors.h"
#include "query/StatusExchange.h"

#include <arpa/inet.h>

#include <set>

namespace {

// How often Ctrl+C is looked for and the progress line redrawn.
constexpr int kTickMs = 50;

QString dotted(std::uint32_t address)
{
    return QString::fromLatin1(::inet_ntoa(in_addr{htonl(address)}));
}

}  // namespace

QueryRun::QueryRun(const QueryRequest& request, ReportRun& report)
    : request_(request), report_(report)
{
    for (const QString& address : request.addresses) {
        Entry entry;
        entry.result.address = address;
        if (const auto parts = checkAddress(address, kDefaultPort, entry.result.errorText)) {
            entry.hostName = parts->host;
            entry.result.port = parts->port;
        }
        entries_.push_back(std::move(entry));
    }
    connect(&resolver_, &HostResolver::resolved, this, &QueryRun::resolved);
    connect(&ticker_, &QTimer::timeout, this, &QueryRun::tick);
    // Written once the engine's own work of the moment is done, so that a
    // slow reader of standard output holds up no request.
    flusher_.setSingleShot(true);
    connect(&flusher_, &QTimer::timeout, this, &QueryRun::flush);
}

QueryRun::~QueryRun() = default;

void QueryRun::exec()
{
    ticker_.start(kTickMs);
    // Everything happens from the loop, so that end() always stops it.
    QTimer::singleShot(0, this, &QueryRun::lookUp);
    loop_.exec();
    ticker_.stop();
}

void QueryRun::lookUp()
{
    std::set<QString> names;
    for (const Entry& entry : entries_)
        if (!entry.hostName.isEmpty())
            names.insert(entry.hostName);
    for (const MasterAddress& master : request_.masters)
        names.insert(master.parts.host);
    for (const QString& name : names)
        resolver_.lookUp(name);
    if (names.empty())
        startSweep();
}

void QueryRun::resolved(const QString& host, const HostAddresses& addresses)
{
    hosts_[host] = addresses;
    if (resolver_.pending() == 0 && !ended_)
        startSweep();
}

void QueryRun::startSweep()
{
    sweep_ = std::make_unique<ServerSweep>(request_.sweep);
    connect(sweep_.get(), &ServerSweep::masterFinished, this, &QueryRun::masterFinished);
    connect(sweep_.get(), &ServerSweep::mastersFinished, this, &QueryRun::mastersFinished);
    connect(sweep_.get(), &ServerSweep::serverFinished, this, [this](std::size_t index) {
        answered_ += sweep_->outcome(index).state == ServerOutcome::State::Answered;
        deliver();
    });
    connect(sweep_.get(), &ServerSweep::finished, this, [this] {
        deliver();
        end();
    });
    addGivenServers();
    addMasters();
    if (const int error = sweep_->start(); error != 0) {
        failEverything(error);
        deliver();
        end();
        return;
    }
    deliver();
}

void QueryRun::addGivenServers()
{
    for (Entry& entry : entries_) {
        if (entry.hostName.isEmpty())
            continue;
        ServerResult& result = entry.result;
        const HostAddresses& host = hosts_.at(entry.hostName);
        entry.hostName.clear();
        if (host.error != 0) {
            takeError(result, host.error);
            continue;
        }
        const std::uint32_t address = host.addresses.front();
        result.host = dotted(address);
        const Endpoint server{address, *result.port};
        if (!isServerEndpoint(server)) {
            result.errorText = Messages::notAServerAddress();
            continue;
        }
        const std::size_t before = sweep_->servers().size();
        entry.server = sweep_->addServer(server);
        entry.leftOut = !entry.server;
        entry.repeat = entry.server && *entry.server < before;
    }
    givenServers_ = sweep_->servers().size();
}

void QueryRun::addMasters()
{
    for (const MasterAddress& master : request_.masters) {
        const HostAddresses& host = hosts_.at(master.parts.host);
        if (host.error != 0) {
            report_.tell(Messages::masterFailed(master.given, Winsock::errorText(host.error)));
            mastersAnswered_ = false;
            continue;
        }
        for (const std::uint32_t address : host.addresses) {
            const Endpoint endpoint{address, master.parts.port};
            const std::optional<std::size_t> index = sweep_->addMaster(endpoint);
            if (!index) {
                report_.tell(Messages::masterFailed(master.given + QStringLiteral(" (")
                                                        + endpoint.text() + u')',
                                                    Messages::notAServerAddress()));
                mastersAnswered_ = false;
            } else if (*index == masterNames_.size()) {
                masterNames_.push_back(master.given);
            }
        }
    }
}

void QueryRun::failEverything(int winsockError)
{
    for (Entry& entry : entries_)
        if (entry.server) {
            takeError(entry.result, winsockError);
            entry.server.reset();
        }
    for (const QString& master : masterNames_)
        report_.tell(Messages::masterFailed(master, Winsock::errorText(winsockError)));
    mastersAnswered_ = mastersAnswered_ && masterNames_.empty();
}

void QueryRun::masterFinished(std::size_t index)
{
    const MasterOutcome& outcome = sweep_->masterOutcome(index);
    report_.tell(Messages::masterOutcome(masterNames_.at(index), outcome));
    mastersAnswered_ = mastersAnswered_ && outcome.state == MasterOutcome::State::Listed;
}

void QueryRun::mastersFinished()
{
    capped_ = sweep_->capped();
    if (capped_)
        report_.tell(Messages::serversCapped(request_.sweep.maxServers));
    deliver();
}

// The masters' servers follow the given ones, in the order the sweep took
// them in.
void QueryRun::appendListed()
{
    const std::vector<Endpoint>& servers = sweep_->servers();
    for (; givenServers_ + listed_ < servers.size(); ++listed_) {
        const std::size_t index = givenServers_ + listed_;
        Entry entry;
        entry.result.address = servers[index].text();
        entry.result.host = dotted(servers[index].address);
        entry.result.port = servers[index].port;
        entry.server = index;
        entries_.push_back(std::move(entry));
    }
}

bool QueryRun::isFinal(const Entry& entry) const
{
    return !entry.server || !request_.sweep.askServers
           || sweep_->outcome(*entry.server).state != ServerOutcome::State::Pending;
}

void QueryRun::deliver()
{
    if (ended_)
        return;
    appendListed();
    for (; next_ < entries_.size() && isFinal(entries_[next_]); ++next_) {
        Entry& entry = entries_[next_];
        if (entry.leftOut || (entry.repeat && request_.selection.addressesOnly))
            continue;
        if (entry.server && request_.sweep.askServers)
            takeOutcome(entry.result, sweep_->outcome(*entry.server));
        else if (entry.server)
            entry.result.status = ServerResult::Status::Ok;  // listed, not asked
        report_.take(entry.result);
        entry.result = {};  // what is written is not kept
    }
    if (!flusher_.isActive())
        flusher_.start(0);
}

void QueryRun::flush()
{
    if (!report_.flush(progress_))
        end();
}

void QueryRun::updateProgress()
{
    if (!sweep_)
        return;
    const std::size_t servers = sweep_->servers().size();
    std::size_t asked = 0;
    for (std::size_t i = 0; i < servers; ++i)
        asked += sweep_->outcome(i).attempts > 0
                 || sweep_->outcome(i).state != ServerOutcome::State::Pending;
    progress_ = {asked, servers, answered_};
}

void QueryRun::tick()
{
    updateProgress();
    flush();
}

void QueryRun::end()
{
    if (ended_)
        return;
    ended_ = true;
    if (sweep_)
        sweep_->cancel();
    flusher_.stop();
    loop_.quit();
}
