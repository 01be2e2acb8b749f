// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/ServerSweep.h"

#include "core/WinsockErrors.h"
#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"

#include <algorithm>

namespace {

// Datagrams read per activation of the socket, so that the timer and the
// rest of the event loop get their turn.
constexpr int kReadsPerActivation = 256;

// The indexes of the active queries whose deadline has passed, in order.
template <typename DeadlineOf>
std::vector<std::size_t> dueQueries(const std::unordered_map<std::uint64_t, std::size_t>& active,
                                    DeadlineOf deadlineOf,
                                    std::chrono::steady_clock::time_point now)
{
    std::vector<std::size_t> due;
    for (const auto& [key, index] : active)
        if (deadlineOf(index) <= now)
            due.push_back(index);
    std::sort(due.begin(), due.end());
    return due;
}

}  // namespace

ServerSweep::ServerSweep(SweepOptions options, QObject* parent) : QObject(parent), options_(options)
{
    options_.inFlight = std::max(options_.inFlight, 1);
    options_.retries = std::max(options_.retries, 0);
    const auto timeout = std::chrono::milliseconds(std::max(options_.timeoutMs, 1));
    statusTiming_ = {timeout, options_.retries + 1, options_.quietGapMinMs, options_.quietGapMaxMs};
    masterTiming_ = {timeout, options_.retries + 1,
                     std::chrono::milliseconds(std::max(options_.masterQuietGapMs, 1))};
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ServerSweep::work);
}

ServerSweep::~ServerSweep() { cancel(); }

std::optional<std::size_t> ServerSweep::addServer(Endpoint server)
{
    if (!isServerEndpoint(server))
        return std::nullopt;
    if (const auto found = serverIndex_.find(server.key()); found != serverIndex_.end())
        return found->second;
    if (servers_.size() >= options_.maxServers) {
        capped_ = true;
        return std::nullopt;
    }
    serverIndex_.emplace(server.key(), servers_.size());
    servers_.push_back(server);
    queries_.emplace_back();
    return servers_.size() - 1;
}

std::optional<std::size_t> ServerSweep::addMaster(Endpoint master)
{
    if (!isServerEndpoint(master))
        return std::nullopt;
    for (std::size_t i = 0; i < masters_.size(); ++i)
        if (masters_[i].outcome().address == master)
            return i;
    masters_.emplace_back(master, options_.maxServers);
    return masters_.size() - 1;
}

int ServerSweep::start()
{
    if (started_)
        return 0;
    if (const int error = socket_.open(); error != 0)
        return error;
    notifier_ = std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ServerSweep::onReadable);
    for (std::size_t i = 0; i < masters_.size(); ++i)
        activeMasters_.emplace(masters_[i].outcome().address.key(), i);
    started_ = true;
    running_ = true;
    // The first requests leave from the event loop, so that every signal does.
    timer_.start(0);
    return 0;
}

void ServerSweep::cancel()
{
    running_ = false;
    timer_.stop();
    // Only disabled: this may run in a slot of its own activation.
    if (notifier_)
        notifier_->setEnabled(false);
    socket_.close();
}

const ServerOutcome& ServerSweep::outcome(std::size_t index) const
{
    return queries_.at(index).outcome();
}

const MasterOutcome& ServerSweep::masterOutcome(std::size_t index) const
{
    return masters_.at(index).outcome();
}

const std::vector<Endpoint>& ServerSweep::masterServers(std::size_t index) const
{
    return masters_.at(index).servers();
}

void ServerSweep::onReadable()
{
    readErrors();
    readDatagrams();
    work();
}

void ServerSweep::work()
{
    if (!running_)
        return;
    expire(Clock::now());
    mergeMasterLists();
    if (running_ && !mastersDone_ && nextMasterToMerge_ == masters_.size()) {
        mastersDone_ = true;
        emit mastersFinished();
    }
    startServers(Clock::now());
    checkFinished();
    armTimer();
}

void ServerSweep::readErrors()
{
    while (running_) {
        const std::optional<DatagramSocket::PeerError> error = socket_.readError();
        if (!error)
            return;
        const auto now = Clock::now();
        if (const auto master = activeMaster(error->about))
            actOnMaster(*master, masters_[*master].failed(error->winsockError), now);
        if (const auto server = activeServer(error->about))
            actOnServer(*server, queries_[*server].failed(error->winsockError), now);
    }
}

void ServerSweep::readDatagrams()
{
    for (int read = 0; read < kReadsPerActivation && running_; ++read) {
        const std::optional<DatagramSocket::Datagram> datagram = socket_.read();
        if (!datagram)
            return;
        receive(*datagram, Clock::now());
    }
}

// A master's list and a server's reply may come from the same address and
// port: a master that is listed, or also given as a server.
void ServerSweep::receive(const DatagramSocket::Datagram& datagram, Clock::time_point now)
{
    if (const auto master = activeMaster(datagram.from); master && !datagram.tooLong) {
        MasterQuery& query = masters_[*master];
        const std::size_t before = query.servers().size();
        if (query.received(datagram.bytes, now, masterTiming_)) {
            if (query.servers().size() > before)
                emit masterListGrew(*master);
            return;
        }
    }
    const auto server = activeServer(datagram.from);
    if (!server)
        return;  // a stranger, or a server whose query is over
    StatusQuery& query = queries_[*server];
    const StatusQuery::Next next = datagram.tooLong
                                       ? query.oversize(Winsock::WSAEMSGSIZE)
                                       : query.received(datagram.bytes, now, statusTiming_);
    if (next == QueryStep::Done)
        finishServer(*server);
}

void ServerSweep::expire(Clock::time_point now)
{
    expireMasters(now);
    const auto deadlineOf = [this](std::size_t index) { return queries_[index].deadline(); };
    for (std::size_t index : dueQueries(active_, deadlineOf, now)) {
        if (!running_)
            return;
        actOnServer(index, queries_[index].expired(statusTiming_), now);
    }
}

void ServerSweep::expireMasters(Clock::time_point now)
{
    const auto deadlineOf = [this](std::size_t index) { return masters_[index].deadline(); };
    for (std::size_t index : dueQueries(activeMasters_, deadlineOf, now)) {
        if (!running_)
            return;
        actOnMaster(index, masters_[index].expired(masterTiming_), now);
    }
}

void ServerSweep::actOnMaster(std::size_t index, QueryStep next, Clock::time_point now)
{
    if (next == QueryStep::Send)
        sendMaster(index, now);
    else if (next == QueryStep::Done)
        finishMaster(index);
}

void ServerSweep::actOnServer(std::size_t index, QueryStep next, Clock::time_point now)
{
    if (next == QueryStep::Send)
        sendServer(index, now);
    else if (next == QueryStep::Done)
        finishServer(index);
}

DatagramSocket::SendResult ServerSweep::send(const Endpoint& to, std::string_view request)
{
    const DatagramSocket::SendResult first = socket_.sendTo(to, request);
    if (first.sent != DatagramSocket::Sent::Failed)
        return first;
    // The socket may be reporting an ICMP error about another peer: the
    // error queue tells whose it was, then the send is tried again.
    readErrors();
    if (!running_)
        return {DatagramSocket::Sent::Busy, 0};
    return socket_.sendTo(to, request);
}

// Whether the request could not leave and that ended the query.
template <typename Query, typename Timing>
bool ServerSweep::sendRequest(Query& query, const Timing& timing, const Endpoint& to,
                              std::string_view request, Clock::time_point now)
{
    const DatagramSocket::SendResult result = send(to, request);
    if (!running_ || query.over())
        return false;  // ended by an error read meanwhile
    switch (result.sent) {
    case DatagramSocket::Sent::Yes: query.sent(now, timing); return false;
    case DatagramSocket::Sent::Busy: query.retrySoon(now); return false;
    case DatagramSocket::Sent::Failed: return query.failed(result.winsockError) == QueryStep::Done;
    }
    return false;
}

void ServerSweep::sendMaster(std::size_t index, Clock::time_point now)
{
    MasterQuery& master = masters_[index];
    if (sendRequest(master, masterTiming_, master.outcome().address, engine::kMasterRequest, now))
        finishMaster(index);
}

void ServerSweep::sendServer(std::size_t index, Clock::time_point now)
{
    if (sendRequest(queries_[index], statusTiming_, servers_[index], kStatusRequest, now))
        finishServer(index);
}

void ServerSweep::finishMaster(std::size_t index)
{
    activeMasters_.erase(masters_[index].outcome().address.key());
    emit masterFinished(index);
}

// The lists are merged in the masters' order, each as soon as it and those
// before it are over, so that their servers are asked while a later
// master is still awaited.
void ServerSweep::mergeMasterLists()
{
    for (; nextMasterToMerge_ < masters_.size() && masters_[nextMasterToMerge_].over();
         ++nextMasterToMerge_) {
        const MasterQuery& master = masters_[nextMasterToMerge_];
        capped_ = capped_ || master.outcome().beyondCap > 0;
        for (const Endpoint& server : master.servers())
            if (!serverIndex_.contains(server.key()) && !addServer(server))
                break;  // the cap is reached
    }
}

void ServerSweep::startServers(Clock::time_point now)
{
    while (running_ && options_.askServers && active_.size() < std::size_t(options_.inFlight)
           && nextToStart_ < servers_.size()) {
        const std::size_t index = nextToStart_++;
        active_.emplace(servers_[index].key(), index);
        sendServer(index, now);
    }
}

void ServerSweep::finishServer(std::size_t index)
{
    active_.erase(servers_[index].key());
    ++serversDone_;
    emit serverFinished(index);
}

void ServerSweep::checkFinished()
{
    if (!running_ || !mastersDone_ || (options_.askServers && serversDone_ < servers_.size()))
        return;
    cancel();
    finished_ = true;
    emit finished();
}

void ServerSweep::armTimer()
{
    if (!running_)
        return;
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [key, index] : activeMasters_)
        next = std::min(next, masters_[index].deadline());
    for (const auto& [key, index] : active_)
        next = std::min(next, queries_[index].deadline());
    if (next == Clock::time_point::max()) {
        timer_.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
    timer_.start(int(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 60'000)));
}

std::optional<std::size_t> ServerSweep::activeServer(const Endpoint& from) const
{
    const auto found = active_.find(from.key());
    if (found == active_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::size_t> ServerSweep::activeMaster(const Endpoint& from) const
{
    const auto found = activeMasters_.find(from.key());
    if (found == activeMasters_.end())
        return std::nullopt;
    return found->second;
}
