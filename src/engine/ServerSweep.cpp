// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/ServerSweep.h"

#include "core/WinsockErrors.h"
#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"

#include <algorithm>
#include <limits>
#include <span>

namespace {

// Datagrams and errors read per activation of the socket, and servers
// first asked per turn of the event loop, so that the timer and the rest
// of the loop get their turn (on loopback or a LAN, an error about a
// closed port is back before the next request leaves).
constexpr int kReadsPerActivation = 256;
constexpr std::size_t kStartsPerTurn = 256;
// Between two masters' asks (see sendMaster).
constexpr auto kMasterAskSpacing = std::chrono::milliseconds(5);

}  // namespace

ServerSweep::ServerSweep(SweepOptions options, QObject* parent)
    : QObject(parent), options_(options), timer_(this)
{
    options_.inFlight = std::max(options_.inFlight, 1);
    options_.retries = std::max(options_.retries, 0);
    const auto timeout = std::chrono::milliseconds(std::max(options_.timeoutMs, 1));
    statusTiming_ = {timeout, options_.retries + 1, options_.quietGapMinMs, options_.quietGapMaxMs};
    masterTiming_ = {timeout, std::chrono::milliseconds(std::max(options_.masterQuietGapMs, 1))};
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ServerSweep::work);
}

ServerSweep::~ServerSweep() { cancel(); }

std::optional<std::size_t> ServerSweep::addServer(Endpoint server)
{
    return addKnown(server, servers_.size());
}

std::optional<std::size_t> ServerSweep::addKnown(Endpoint server, std::uint64_t rank)
{
    if (!isServerEndpoint(server))
        return std::nullopt;
    if (const auto found = serverNumber_.find(server.key()); found != serverNumber_.end())
        return found->second;
    if (servers_.size() >= options_.maxServers) {
        capped_ = true;
        return std::nullopt;
    }
    const std::size_t number = servers_.size();
    serverNumber_.emplace(server.key(), number);
    servers_.push_back(server);
    outcomes_.emplace_back();
    inOrder_.push_back(!started_);
    if (!started_)
        order_.push_back(number);  // given servers come first, in their order
    toAsk_.push({rank, number});
    return number;
}

std::optional<std::size_t> ServerSweep::addMaster(Endpoint master)
{
    if (!isServerEndpoint(master))
        return std::nullopt;
    if (const auto found = activeMasters_.find(master.key()); found != activeMasters_.end())
        return found->second;
    activeMasters_.emplace(master.key(), masters_.size());
    masters_.emplace_back(master, options_.maxServers);
    masterScheduled_.emplace_back(Clock::time_point::max());
    return masters_.size() - 1;
}

int ServerSweep::start()
{
    if (started_)
        return 0;
    if (const int error = socket_.open(); error != 0)
        return error;
    pacer_ = options_.sendsPerSecond > 0
                 ? SendPacer(options_.sendsPerSecond, std::max(options_.sendBurst, 1.0))
                 : SendPacer::forReceiveBuffer(socket_.receiveBufferBytes());
    notifier_ =
        std::make_unique<QSocketNotifier>(socket_.descriptor(), QSocketNotifier::Read, this);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ServerSweep::onReadable);
    started_ = true;
    running_ = true;
    for (std::size_t i = 0; i < masters_.size(); ++i)
        scheduleMaster(i);  // due at once: nothing was asked yet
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
    inbox_.clear();
}

const ServerOutcome& ServerSweep::outcome(std::size_t server) const
{
    if (const auto found = asking_.find(servers_.at(server).key()); found != asking_.end())
        return found->second.query.outcome();
    return outcomes_.at(server);
}

ServerOutcome ServerSweep::takeOutcome(std::size_t server)
{
    ServerOutcome& kept = outcomes_.at(server);
    std::vector<std::string> datagrams = std::exchange(kept.datagrams, {});
    ServerOutcome taken = kept;
    taken.datagrams = std::move(datagrams);
    return taken;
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
    readErrors(kReadsPerActivation);
    work();
}

void ServerSweep::emitGrownLists()
{
    for (const std::size_t master : std::exchange(grownMasters_, {}))
        if (running_)
            emit masterListGrew(master);
}

// A turn: the datagrams read and handled, the deadlines that are due, the
// order of the results, the servers the masters named asked (in the turn
// their datagram was read), what the lists named emitted, the end.
void ServerSweep::work()
{
    if (!running_)
        return;
    readDatagrams();
    if (!running_)
        return;
    expire(Clock::now());
    if (!running_)
        return;
    mergeMasterLists();
    if (!mastersDone_ && nextMasterToMerge_ == masters_.size()) {
        mastersDone_ = true;
        emit mastersFinished();
    }
    startServers();
    emitGrownLists();
    checkFinished();
    armTimer();
}

// Every check of running_ after a call that may emit: a slot may have
// cancelled the sweep, and then nothing more happens.
void ServerSweep::readErrors(int most)
{
    for (int read = 0; read < most && running_; ++read) {
        const std::optional<DatagramSocket::PeerError> error = socket_.readError();
        if (!error)
            return;
        const std::uint64_t key = error->about.key();
        if (const auto master = activeMasters_.find(key); master != activeMasters_.end())
            actOnMaster(master->second, masters_[master->second].failed(error->winsockError));
        if (!running_)
            return;
        if (const auto server = asking_.find(key); server != asking_.end())
            actOnServer(key, server->second.query.failed(error->winsockError));
    }
}

// The socket is drained into the inbox before each datagram is handled.
void ServerSweep::readDatagrams()
{
    for (int handled = 0; handled < kReadsPerActivation && running_; ++handled) {
        inbox_.drain(socket_);
        if (inbox_.empty())
            return;
        receive(inbox_.take());
    }
    inbox_.drain(socket_);
}

// A master's list and a server's reply may come from the same address and
// port: a master that is listed, or also given as a server.
void ServerSweep::receive(const Inbox::Entry& datagram)
{
    const engine::Moment arrival = engine::Moment::now().arrivalOf(datagram.arrival);
    const std::uint64_t key = datagram.from.key();
    if (const auto master = activeMasters_.find(key);
        master != activeMasters_.end() && !datagram.tooLong
        && receiveList(master->second, datagram, arrival))
        return;
    const auto found = asking_.find(key);
    if (found == asking_.end())
        return;  // a stranger, or a server whose query is over
    StatusQuery& query = found->second.query;
    // A status reply is read from at most kDatagramLimit bytes a datagram.
    const bool tooLong = datagram.tooLong || datagram.bytes.size() > kDatagramLimit;
    const QueryStep next = tooLong ? query.oversize(Winsock::WSAEMSGSIZE)
                                   : query.received(datagram.bytes, arrival, statusTiming_);
    actOnServer(key, next);
}

// The servers a datagram of the list names are asked at once.
bool ServerSweep::receiveList(std::size_t master, const Inbox::Entry& datagram,
                              const engine::Moment& arrival)
{
    MasterQuery& query = masters_[master];
    std::vector<Endpoint> listed;
    if (!query.received(datagram.bytes, arrival.steady, masterTiming_, listed))
        return false;
    scheduleMaster(master);
    if (listed.empty())
        return true;
    addListed(master, listed);
    mergeMasterLists();
    if (std::find(grownMasters_.begin(), grownMasters_.end(), master) == grownMasters_.end())
        grownMasters_.push_back(master);
    return true;
}

// Servers are asked in the order of the results as far as it is known:
// the given ones, then by master and place in its list. Only when the
// in-flight limit holds some back does it matter: the results then come
// close to the order they are reported in, and few wait to be.
void ServerSweep::addListed(std::size_t master, const std::vector<Endpoint>& listed)
{
    const std::size_t first = masters_[master].servers().size() - listed.size();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::uint64_t rank = (std::uint64_t(master) + 1) << 32 | (first + i);
        if (!serverNumber_.contains(listed[i].key()) && !addKnown(listed[i], rank))
            ++leftOutAtCap_;
    }
}

std::size_t ServerSweep::leftOut() const
{
    std::size_t beyond = leftOutAtCap_;
    for (const MasterQuery& master : masters_)
        beyond += master.outcome().beyondCap;
    return beyond;
}

// The deadlines come off a heap in time order; an entry whose query has
// ended or has a later deadline by now is passed over.
void ServerSweep::expire(Clock::time_point now)
{
    while (running_ && !deadlines_.empty() && deadlines_.top().at <= now) {
        const Due due = deadlines_.top();
        deadlines_.pop();
        if (due.kind == Kind::Master)
            expireMaster(due.key, due.at, now);
        else
            expireServer(due.key, due.at);
    }
}

void ServerSweep::expireMaster(std::uint64_t key, Clock::time_point at, Clock::time_point now)
{
    const auto found = activeMasters_.find(key);
    if (found == activeMasters_.end())
        return;
    MasterQuery& master = masters_[found->second];
    if (master.over() || master.deadline() != at)
        return;
    actOnMaster(found->second, master.expired(now));
}

void ServerSweep::expireServer(std::uint64_t key, Clock::time_point at)
{
    const auto found = asking_.find(key);
    if (found == asking_.end() || found->second.query.deadline() != at)
        return;
    actOnServer(key, found->second.query.expired(statusTiming_));
}

void ServerSweep::actOnMaster(std::size_t index, QueryStep next)
{
    if (next == QueryStep::Send)
        sendMaster(index);
    else if (next == QueryStep::Done)
        finishMaster(index);
}

void ServerSweep::actOnServer(std::uint64_t key, QueryStep next)
{
    if (next == QueryStep::Send) {
        sendServer(key);
    } else if (next == QueryStep::Done) {
        finishServer(key);
    } else if (const auto found = asking_.find(key); found != asking_.end()) {
        scheduleServer(found->second, key);
    }
}

DatagramSocket::SendResult ServerSweep::send(const Endpoint& to, std::string_view request)
{
    const DatagramSocket::SendResult first = socket_.sendTo(to, request);
    if (first.sent != DatagramSocket::Sent::Failed)
        return first;
    // The socket may be reporting an ICMP error about another peer: the
    // error queue shows whose it was (all of it is read, since the socket
    // reports an error on each send while any is queued), then the send is
    // tried again. Reading errors sends nothing.
    readErrors(std::numeric_limits<int>::max());
    if (!running_)
        return {DatagramSocket::Sent::Busy, 0, {}};
    return socket_.sendTo(to, request);
}

// Masters are asked a few milliseconds apart: each answers with its whole
// list in one burst, and several bursts at once could overflow a receive
// queue that holds each of them.
void ServerSweep::sendMaster(std::size_t index)
{
    MasterQuery& master = masters_[index];
    if (const Clock::time_point now = Clock::now(); now < nextMasterAskAt_) {
        master.waitUntil(nextMasterAskAt_);
        scheduleMaster(index);
        return;
    }
    const Endpoint to = master.outcome().address;
    const DatagramSocket::SendResult result = send(to, engine::kMasterRequest);
    if (!running_ || master.over())
        return;  // ended by an error read meanwhile
    switch (result.sent) {
    case DatagramSocket::Sent::Yes:
        master.sent(result.at.steady, masterTiming_);
        nextMasterAskAt_ = result.at.steady + kMasterAskSpacing;
        break;
    case DatagramSocket::Sent::Busy:
        master.waitUntil(Clock::now() + std::chrono::milliseconds(1));
        break;
    case DatagramSocket::Sent::Failed:
        if (master.failed(result.winsockError) == QueryStep::Done)
            finishMaster(index);
        return;
    }
    scheduleMaster(index);
}

void ServerSweep::sendServer(std::uint64_t key)
{
    const auto found = asking_.find(key);
    if (found == asking_.end())
        return;
    const Endpoint to = servers_[found->second.server];
    afterSend(key, send(to, options_.statusRequest));
}

// An error read meanwhile may have ended this query or the sweep.
void ServerSweep::afterSend(std::uint64_t key, const DatagramSocket::SendResult& result)
{
    const auto still = asking_.find(key);
    if (!running_ || still == asking_.end())
        return;
    StatusQuery& query = still->second.query;
    switch (result.sent) {
    case DatagramSocket::Sent::Yes:
        pacer_.spend(result.at.steady);
        query.sent(result.at, statusTiming_);
        break;
    case DatagramSocket::Sent::Busy: query.retrySoon(Clock::now()); break;
    case DatagramSocket::Sent::Failed:
        if (query.failed(result.winsockError) == QueryStep::Done)
            finishServer(key);
        return;
    }
    scheduleServer(still->second, key);
}

void ServerSweep::finishMaster(std::size_t index)
{
    activeMasters_.erase(masters_[index].outcome().address.key());
    mergeMasterLists();
    if (running_)
        emit masterFinished(index);
}

// The lists join the order in the masters' order: the servers of the
// first master still open as they are listed (a later datagram only adds
// to its end), each master after it once those before it are over.
void ServerSweep::mergeMasterLists()
{
    while (nextMasterToMerge_ < masters_.size()) {
        const MasterQuery& master = masters_[nextMasterToMerge_];
        const std::vector<Endpoint>& listed = master.servers();
        for (; mergedOfMaster_ < listed.size(); ++mergedOfMaster_) {
            const auto found = serverNumber_.find(listed[mergedOfMaster_].key());
            if (found == serverNumber_.end() || inOrder_[found->second])
                continue;  // left out by the cap, or in the order already
            inOrder_[found->second] = true;
            order_.push_back(found->second);
        }
        if (!master.over())
            return;
        capped_ = capped_ || master.outcome().beyondCap > 0;
        ++nextMasterToMerge_;
        mergedOfMaster_ = 0;
    }
}

// New servers are asked a batch at a time, in one system call each (the
// sends, not the calls, are what takes the time on loopback). Between
// batches the socket is read into the inbox, so that its receive queue
// cannot fill meanwhile.
void ServerSweep::startServers()
{
    const std::size_t inFlight = std::size_t(options_.inFlight);
    for (std::size_t started = 0; started < kStartsPerTurn && running_ && options_.askServers
                                  && asking_.size() < inFlight;) {
        const std::size_t wanted = std::min({DatagramSocket::kBatchSize, kStartsPerTurn - started,
                                             inFlight - asking_.size(), toAsk_.size()});
        const std::size_t count = pacer_.startsAllowed(Clock::now(), wanted);
        if (count == 0)
            return;
        takeBatch(count);
        started += count;
        const bool busy = sendBatch();
        inbox_.drain(socket_);  // what came meanwhile, out of the kernel's queue
        if (busy)
            return;
    }
}

// The next servers to ask, from the front of toAsk_, now in flight.
void ServerSweep::takeBatch(std::size_t count)
{
    batch_.clear();
    batchTo_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t number = toAsk_.top().second;
        toAsk_.pop();
        const std::uint64_t key = servers_[number].key();
        asking_.emplace(key, Asking{number, StatusQuery()});
        ++asked_;
        batch_.push_back(key);
        batchTo_.push_back(servers_[number]);
    }
    batchAt_.resize(count);
}

// Each request's moment is that of the call that sent it. A request that
// fails is sent again by itself (send() reads the error queue first), and
// the rest go on; once the socket's buffer is full, the rest wait a
// moment as any request that finds it full does. True then.
bool ServerSweep::sendBatch()
{
    for (std::size_t next = 0; next < batch_.size() && running_;) {
        const DatagramSocket::BatchResult result =
            socket_.sendEach(std::span(batchTo_).subspan(next), options_.statusRequest,
                             std::span(batchAt_).subspan(next));
        for (const std::size_t end = next + result.sent; next < end; ++next)
            afterSend(batch_[next], {DatagramSocket::Sent::Yes, 0, batchAt_[next]});
        if (next == batch_.size())
            return false;
        if (result.stopped.sent == DatagramSocket::Sent::Busy) {
            for (; next < batch_.size(); ++next)
                afterSend(batch_[next], result.stopped);
            return true;
        }
        sendServer(batch_[next++]);
    }
    return false;
}

void ServerSweep::finishServer(std::uint64_t key)
{
    const auto found = asking_.find(key);
    if (found == asking_.end())
        return;
    const std::size_t number = found->second.server;
    outcomes_[number] = found->second.query.outcome();
    asking_.erase(found);
    ++finishedServers_;
    answered_ += outcomes_[number].state == ServerOutcome::State::Answered;
    if (running_)
        emit serverFinished(number);
}

// A deadline goes on the heap when it changed, so that a flood of
// datagrams that change nothing does not grow the heap.
void ServerSweep::scheduleMaster(std::size_t index)
{
    const Clock::time_point at = masters_[index].deadline();
    if (std::exchange(masterScheduled_[index], at) != at)
        deadlines_.push({at, masters_[index].outcome().address.key(), Kind::Master});
}

void ServerSweep::scheduleServer(Asking& asking, std::uint64_t key)
{
    const Clock::time_point at = asking.query.deadline();
    if (std::exchange(asking.scheduled, at) != at)
        deadlines_.push({at, key, Kind::Server});
}

void ServerSweep::checkFinished()
{
    if (!running_ || !mastersDone_ || (options_.askServers && finishedServers_ < servers_.size()))
        return;
    cancel();
    finished_ = true;
    emit finished();
}

void ServerSweep::armTimer()
{
    if (!running_)
        return;
    const Clock::time_point now = Clock::now();
    Clock::time_point next = deadlines_.empty() ? Clock::time_point::max() : deadlines_.top().at;
    if (options_.askServers && !toAsk_.empty() && asking_.size() < std::size_t(options_.inFlight))
        next = std::min(next, pacer_.nextStart(now));
    if (!inbox_.empty())
        next = now;  // datagrams read ahead wait to be handled
    if (next == Clock::time_point::max()) {
        timer_.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    timer_.start(int(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 60'000)));
}
