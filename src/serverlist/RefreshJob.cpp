// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/RefreshJob.h"

#include "core/ServerAddress.h"
#include "core/WinsockErrors.h"
#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"
#include "serverlist/ReplyRow.h"

namespace {

// How long results wait to be emitted together: short enough for the first
// rows to show within a frame, long enough to gather a burst.
constexpr int kBatchMs = 5;
constexpr qsizetype kMostRowsPerBatch = 2048;

// The first kMostRowsPerBatch of a list, taken out of it.
template <typename List>
List takeFirst(List& list)
{
    if (qsizetype(list.size()) <= kMostRowsPerBatch)
        return std::exchange(list, {});
    List first(std::make_move_iterator(list.begin()),
               std::make_move_iterator(list.begin() + kMostRowsPerBatch));
    list.erase(list.begin(), list.begin() + kMostRowsPerBatch);
    return first;
}

}  // namespace

RefreshJob::RefreshJob(const SweepOptions& options, const QStringList& masters,
                       const QStringList& addresses, bool alone)
    : run_(options, this),
      alone_(alone),
      spectators_(options.statusRequest == kSpectatorStatusRequest ? Spectators::Asked
                                                                   : Spectators::NotAsked),
      flusher_(this)
{
    for (const QString& address : addresses)
        run_.addServer(target(address, kDefaultPort));
    for (const QString& master : masters)
        run_.addMaster(target(master, engine::kDefaultMasterPort));
    tallies_.resize(std::size_t(masters.size()));
    flusher_.setSingleShot(true);
    flusher_.setInterval(kBatchMs);
    connect(&flusher_, &QTimer::timeout, this, &RefreshJob::flush);
    connect(&run_, &ResolvedSweep::ready, this, &RefreshJob::ready);
    connect(&run_, &ResolvedSweep::serversListed, this, &RefreshJob::listServers);
    connect(&run_, &ResolvedSweep::serverFinished, this, &RefreshJob::serverFinished);
    connect(&run_, &ResolvedSweep::masterFinished, this, &RefreshJob::masterFinished);
    connect(&run_, &ResolvedSweep::mastersFinished, this, [this] {
        const ServerSweep& sweep = *run_.sweep();
        if (!alone_ && sweep.capped())
            emit serversCapped(qsizetype(sweep.servers().size()), qsizetype(sweep.leftOut()));
    });
    connect(&run_, &ResolvedSweep::finished, this, &RefreshJob::sweepOver);
}

void RefreshJob::start() { run_.start(); }

SweepTarget RefreshJob::target(const QString& spelling, int defaultPort)
{
    SweepTarget target{spelling, {}, 0};
    const ServerAddress::Split split = ServerAddress::split(spelling, QString::number(defaultPort));
    if (!split.parts)
        return target;
    if (const auto port = ServerAddress::resolvePort(split.parts->port).number) {
        target.host = split.parts->host;
        target.port = *port;
    }
    return target;
}

void RefreshJob::ready(int socketError)
{
    answerUnasked();
    reportUnaskedMasters(socketError);
    if (socketError != 0)
        for (const ResolvedSweep::Given& given : run_.given())
            if (given.server) {
                ++unasked_;
                answer(givenRow(given, ServerOutcome{}));
            }
    flush();  // the given servers and the first count at once
}

// The given servers that cannot be asked: no port, a name not found, no
// server address; each is a row without an answer.
void RefreshJob::answerUnasked()
{
    for (const ResolvedSweep::Given& given : run_.given()) {
        list(keyOf(given));
        if (given.server)
            continue;
        ++unasked_;
        answer(givenRow(given, ServerOutcome{}));
    }
}

// A given server's row is keyed by the address it was asked at, as a
// master's entry is, so that both make one row; the spelling goes with it.
QString RefreshJob::keyOf(const ResolvedSweep::Given& given)
{
    return given.server ? given.endpoint->text() : given.target.spelling;
}

ServerRow RefreshJob::givenRow(const ResolvedSweep::Given& given, ServerOutcome outcome)
{
    ServerRow row = rowFromOutcome(keyOf(given), std::move(outcome));
    if (row.address != given.target.spelling)
        row.spellings << given.target.spelling;
    return row;
}

void RefreshJob::reportUnaskedMasters(int socketError)
{
    const std::vector<ResolvedSweep::Master>& masters = run_.masters();
    for (std::size_t m = 0; m < masters.size(); ++m) {
        MasterTally& tally = tallies_[m];
        for (const ResolvedSweep::Master::Address& address : masters[m].addresses)
            tally.remaining += address.sweepMaster ? 1 : 0;
        if (tally.remaining > 0 && socketError == 0)
            continue;
        const int error = socketError != 0 ? socketError : masters[m].lookupError;
        report({masters[m].target.spelling, 0,
                error != 0 ? Winsock::errorText(error) : tr("not a master address")});
    }
}

void RefreshJob::listServers(std::size_t from, std::size_t to)
{
    const ServerSweep& sweep = *run_.sweep();
    for (std::size_t server = from; server < to; ++server)
        if (run_.givenOf(server).empty())
            list(sweep.servers()[server].text());
    flushSoon();
}

// One row a server, by its address, with every other spelling it was
// given as.
void RefreshJob::serverFinished(std::size_t server)
{
    ServerSweep& sweep = *run_.sweep();
    ServerRow row =
        rowFromOutcome(sweep.servers()[server].text(), sweep.takeOutcome(server), spectators_);
    for (const std::size_t given : run_.givenOf(server)) {
        const QString& spelling = run_.given()[given].target.spelling;
        if (spelling != row.address && !row.spellings.contains(spelling))
            row.spellings << spelling;
    }
    answer(std::move(row));
    ++done_;
    flushSoon();
}

void RefreshJob::masterFinished(std::size_t sweepMaster)
{
    const MasterOutcome& outcome = run_.sweep()->masterOutcome(sweepMaster);
    const std::size_t m = run_.masterOf(sweepMaster);
    MasterTally& tally = tallies_[m];
    tally.listed += int(outcome.servers);
    if (outcome.state == MasterOutcome::State::Listed)
        tally.answered = true;
    else if (outcome.state == MasterOutcome::State::Failed)
        tally.error = Winsock::errorText(outcome.winsockError);
    else if (tally.error.isEmpty())
        tally.error = tr("timed out");
    if (--tally.remaining == 0)
        report({run_.masters()[m].target.spelling, tally.listed,
                tally.answered ? QString() : tally.error});
}

void RefreshJob::list(const QString& address)
{
    if (alone_ || listed_.contains(address))
        return;
    listed_.insert(address);
    pendingListed_ << address;
}

void RefreshJob::answer(ServerRow row) { pendingAnswers_.push_back(std::move(row)); }

void RefreshJob::report(const MasterReport& master)
{
    if (alone_)
        return;
    flushAll();  // its servers' rows first
    emit masterOutcome(master);
}

void RefreshJob::flushSoon()
{
    if (!flusher_.isActive())
        flusher_.start();
}

// At most kMostRowsPerBatch of each a batch, the next ones a batch's time
// later: a master's list of 16,384 servers in one batch held the window
// 90 ms while it made the rows.
void RefreshJob::flush()
{
    flusher_.stop();
    if (!pendingListed_.isEmpty())
        emit serversListed(takeFirst(pendingListed_));
    if (!pendingAnswers_.empty())
        emit serversAnswered(takeFirst(pendingAnswers_));
    if (!alone_ && run_.sweep())
        emit progress(done_ + unasked_, int(run_.sweep()->servers().size()) + unasked_);
    if (!pendingListed_.isEmpty() || !pendingAnswers_.empty())
        flushSoon();
}

void RefreshJob::flushAll()
{
    while (!pendingListed_.isEmpty() || !pendingAnswers_.empty())
        flush();
    flusher_.stop();
}

void RefreshJob::sweepOver()
{
    flushAll();
    emit finished();
}
