// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/SweepRun.h"

#include "browser/ReplyRow.h"
#include "core/ServerAddress.h"
#include "core/WinsockErrors.h"
#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"

#include <QElapsedTimer>

namespace {

// The time answers may take in one turn of the event loop.
constexpr qint64 kTellingBudgetNs = 8'000'000;

}  // namespace

// Only prepares the run: spellings become targets and their hosts wait in awaited_. take() stores
// each lookup's result, start() turns the results into a sweep, and the answers go to out_ a few
// at a time until end() calls over_.
SweepRun::SweepRun(ServerSource& out, const SweepOptions& options, const QStringList& masters,
                   const QStringList& addresses, bool alone, std::function<void()> over)
    : out_(out), options_(options), alone_(alone), over_(std::move(over))
{
    for (const QString& address : addresses)
        servers_.push_back(target(address, kDefaultPort));
    for (const QString& master : masters)
        masters_.push_back(target(master, engine::kDefaultMasterPort));
    // A tally has the same index as its master.
    tallies_.resize(masters_.size());
    for (const QString& host : hosts())
        awaited_.insert(host);
    nextTurn_.setSingleShot(true);
    nextTurn_.setInterval(0);
    QObject::connect(&nextTurn_, &QTimer::timeout, [this] { tellAnswers(); });
}

// A slot of out_ may lead back here in the middle of a loop, so the loops look at hushed_ again
// before they emit.
void SweepRun::hush()
{
    hushed_ = true;
    nextTurn_.stop();
}

SweepRun::~SweepRun()
{
    // This may run in a slot of the sweep's: it goes once that returns.
    if (sweep_) {
        sweep_->cancel();
        // Released so that the event loop deletes it later, not the unique_ptr now.
        sweep_.release()->deleteLater();
    }
}

SweepRun::Target SweepRun::target(const QString& spelling, int defaultPort)
{
    // A spelling that cannot be split keeps no port and no host: it is never looked up and gets no
    // addresses.
    Target target{spelling, {}, {}};
    const ServerAddress::Split split = ServerAddress::split(spelling, QString::number(defaultPort));
    if (split.parts) {
        target.host = split.parts->host;
        target.port = ServerAddress::resolvePort(split.parts->port).number;
    }
    return target;
}

QStringList SweepRun::hosts() const
{
    QStringList hosts;
    for (const std::vector<Target>* targets : {&servers_, &masters_})
        for (const Target& target : *targets)
            if (target.port && !target.host.isEmpty())
                hosts << target.host;
    // A host used with two ports, or as both server and master, is looked up once.
    hosts.removeDuplicates();
    return hosts;
}

bool SweepRun::take(const QString& host, const HostAddresses& result)
{
    // Only the first result of an awaited host counts; a repeated or unknown one leaves found_ as
    // it is.
    if (!awaited_.remove(host))
        return false;
    found_.insert(host, result);
    return true;
}

std::vector<std::uint32_t> SweepRun::addressesOf(const Target& target) const
{
    if (!target.port)
        return {};
    // A host without a stored result gives no addresses, and its target is then treated as
    // unreachable.
    return found_.value(target.host).addresses;
}

void SweepRun::start()
{
    sweep_ = std::make_unique<ServerSweep>(options_);
    // The user's servers go in before the masters, and the signals are connected before the start
    // so that none is missed.
    addServers();
    addMasters();
    connectSweep();
    if (const int error = sweep_->start(); error != 0)
        failAll(error);
    else
        tellProgress();
}

// A name with several addresses is asked at its first, as the main
// window's Info asks it.
void SweepRun::addServers()
{
    for (const Target& server : servers_) {
        const std::vector<std::uint32_t> addresses = addressesOf(server);
        // Without a port there are no addresses either, so the port is read only when it is set.
        const std::optional<std::size_t> index =
            addresses.empty() ? std::nullopt : sweep_->addServer({addresses.front(), *server.port});
        // Named before any result, so that the row is known when its answer comes, even for an
        // unreachable server.
        tellListed(server.spelling);
        if (!index) {
            unreachable_ << server.spelling;
            continue;
        }
        rowNames_.resize(sweep_->servers().size());
        // Spellings that lead to the same index share its slot, and each of them is told the
        // result.
        rowNames_[*index] << server.spelling;
        const quint64 key = Endpoint{addresses.front(), *server.port}.key();
        // The first spelling is kept, and a master naming this endpoint is shown under it.
        if (!spellingOf_.contains(key))
            spellingOf_.insert(key, server.spelling);
    }
    // These are listed already; listNew() goes on from here with the servers the masters add.
    listedUpTo_ = sweep_->servers().size();
    for (const QString& spelling : std::as_const(unreachable_)) {
        if (hushed_)
            return;
        emit out_.serversAnswered({rowFromOutcome(spelling, ServerOutcome{})});
        ++done_;
    }
}

void SweepRun::addMasters()
{
    for (std::size_t m = 0; m < masters_.size(); ++m) {
        const Target& master = masters_[m];
        for (const std::uint32_t address : addressesOf(master)) {
            const std::optional<std::size_t> index = sweep_->addMaster({address, *master.port});
            if (!index)
                continue;
            // These two go by the sweep's index of a master address, not by the index in masters_,
            // as several names can lead to one address.
            mastersOfAddress_.resize(sweep_->masterCount());
            listedEarly_.resize(sweep_->masterCount());
            mastersOfAddress_[*index].push_back(int(m));
            ++tallies_[m].remaining;
        }
        // No address is being asked, so no masterFinished would ever report this master; it is
        // reported now, with the lookup's error if there was one.
        if (tallies_[m].remaining > 0)
            continue;
        const int error = master.port ? found_.value(master.host).error : 0;
        report({master.spelling, 0,
                error != 0 ? Winsock::errorText(error) : QObject::tr("not a master address")});
    }
}

// A run that is alone tells only the servers' answers and calls over_; listings, master reports,
// progress and the finished signal are left out.
void SweepRun::report(const MasterReport& master)
{
    if (!alone_ && !hushed_)
        emit out_.masterOutcome(master);
}

// The socket could not be opened: nobody was asked.
void SweepRun::failAll(int winsockError)
{
    // Masters with nothing remaining were reported in addMasters(), and unreachable servers were
    // answered in addServers().
    for (std::size_t m = 0; m < masters_.size(); ++m)
        if (tallies_[m].remaining > 0)
            report({masters_[m].spelling, 0, Winsock::errorText(winsockError)});
    for (const QStringList& names : rowNames_)
        for (const QString& name : names)
            if (!hushed_)
                emit out_.serversAnswered({rowFromOutcome(name, ServerOutcome{})});
    end();
}

void SweepRun::connectSweep()
{
    ServerSweep* sweep = sweep_.get();
    QObject::connect(sweep, &ServerSweep::serverFinished, sweep,
                     [this](std::size_t index) { serverFinished(index); });
    QObject::connect(sweep, &ServerSweep::masterListGrew, sweep,
                     [this](std::size_t index) { listEarly(index); });
    QObject::connect(sweep, &ServerSweep::masterFinished, sweep,
                     [this](std::size_t index) { masterFinished(index); });
    QObject::connect(sweep, &ServerSweep::mastersFinished, sweep, [this] {
        listNew();
        tellProgress();
    });
    QObject::connect(sweep, &ServerSweep::finished, sweep, [this] {
        // Answers may still be queued when the sweep finishes; tellAnswers() then ends the run
        // after the last one.
        sweepOver_ = true;
        if (untold_.empty())
            end();
    });
}

void SweepRun::tellListed(const QString& name)
{
    // The same server can come from the user, an early list and a final list, but its name is told
    // once.
    if (alone_ || hushed_ || listedNames_.contains(name))
        return;
    listedNames_.insert(name);
    emit out_.serversListed({name});
}

// A master's servers as its datagrams come, before its list is over and
// they are asked: the rows show at once.
void SweepRun::listEarly(std::size_t master)
{
    const std::vector<Endpoint>& servers = sweep_->masterServers(master);
    // The count is kept by reference and goes on from the last datagram: after 20 servers told, a
    // list of 35 tells the 15 new ones.
    for (std::size_t& told = listedEarly_[master]; told < servers.size(); ++told) {
        const Endpoint& server = servers[told];
        tellListed(spellingOf_.value(server.key(), server.text()));
    }
}

// The servers the masters' lists have added since the last look.
void SweepRun::listNew()
{
    const std::vector<Endpoint>& servers = sweep_->servers();
    rowNames_.resize(servers.size());
    for (; listedUpTo_ < servers.size(); ++listedUpTo_) {
        QStringList& names = rowNames_[listedUpTo_];
        if (names.isEmpty())
            names << servers[listedUpTo_].text();
        tellListed(names.front());
    }
}

void SweepRun::serverFinished(std::size_t index)
{
    // First, so that rowNames_ has a slot for this index and the row is listed before it is
    // answered.
    listNew();
    untold_.push_back(index);
    // One pending turn serves all the answers queued until it comes.
    if (!nextTurn_.isActive())
        nextTurn_.start();
}

void SweepRun::tellAnswers()
{
    QElapsedTimer turn;
    turn.start();
    // The time is checked between servers, so the last one begun may run past the 8 ms.
    while (!hushed_ && !untold_.empty() && turn.nsecsElapsed() < kTellingBudgetNs) {
        const std::size_t index = untold_.front();
        untold_.pop_front();
        const ServerOutcome& outcome = sweep_->outcome(index);
        for (const QString& name : rowNames_[index])
            if (!hushed_)
                emit out_.serversAnswered({rowFromOutcome(name, outcome)});
        ++done_;
    }
    tellProgress();
    // A slot of the signals above may have called hush(), and the timer must not be started again
    // then.
    if (hushed_)
        return;
    if (!untold_.empty())
        nextTurn_.start();
    else if (sweepOver_)
        end();
}

void SweepRun::masterFinished(std::size_t index)
{
    const MasterOutcome& outcome = sweep_->masterOutcome(index);
    // The address's outcome counts for every master name that led to it.
    for (const int m : mastersOfAddress_[index]) {
        MasterTally& tally = tallies_[std::size_t(m)];
        // Summed over the master's addresses: two that list 50 each give 100, even where the lists
        // overlap.
        tally.listed += int(outcome.servers);
        // A failure replaces an earlier error while a timeout fills only an empty one; neither is
        // reported if any address answered.
        if (outcome.state == MasterOutcome::State::Listed)
            tally.answered = true;
        else if (outcome.state == MasterOutcome::State::Failed)
            tally.error = Winsock::errorText(outcome.winsockError);
        else if (tally.error.isEmpty())
            tally.error = QObject::tr("timed out");
        // Reported once, when the last of the master's addresses is over.
        if (--tally.remaining == 0)
            report({masters_[std::size_t(m)].spelling, tally.listed,
                    tally.answered ? QString() : tally.error});
    }
}

void SweepRun::tellProgress()
{
    // Unreachable servers are not in the sweep but count as done, so they are added to the total:
    // 7 in the sweep and 3 unreachable make 10.
    if (!alone_ && !hushed_)
        emit out_.progress(done_, int(sweep_->servers().size() + std::size_t(unreachable_.size())));
}

void SweepRun::end()
{
    if (hushed_)
        return;
    if (!alone_)
        emit out_.finished();
    // Called last; no caller of end() uses a member after it.
    over_();
}
