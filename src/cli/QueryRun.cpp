// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/QueryRun.h"

#include "cli/Interruption.h"
#include "cli/Messages.h"
#include "cli/ReportRun.h"
#include "core/WinsockErrors.h"
#include "query/StatusExchange.h"

#include <QElapsedTimer>

#include <arpa/inet.h>

#include <limits>

namespace {

// How often the progress line is redrawn.
constexpr int kTickMs = 50;
constexpr qint64 kDeliveryBudgetNs = 2'000'000;

QString dotted(std::uint32_t address)
{
    return QString::fromLatin1(::inet_ntoa(in_addr{htonl(address)}));
}

}  // namespace

QueryRun::QueryRun(const QueryRequest& request, ReportRun& report)
    : request_(request), report_(report), run_(request.sweep)
{
    for (const QString& address : request.addresses) {
        Entry entry;
        entry.result.address = address;
        SweepTarget target{address, {}, 0};
        if (const auto parts = checkAddress(address, kDefaultPort, entry.result.errorText)) {
            target.host = parts->host;
            target.port = parts->port;
        }
        run_.addServer(std::move(target));
        entries_.push_back(std::move(entry));
    }
    for (const MasterAddress& master : request.masters)
        run_.addMaster({master.given, master.parts.host, master.parts.port});
    connect(&run_, &ResolvedSweep::ready, this, &QueryRun::ready);
    connect(&run_, &ResolvedSweep::masterFinished, this, &QueryRun::masterFinished);
    connect(&run_, &ResolvedSweep::mastersFinished, this, &QueryRun::mastersFinished);
    connect(&run_, &ResolvedSweep::serverFinished, this, &QueryRun::deliver);
    connect(&run_, &ResolvedSweep::finished, this, [this] {
        if (const std::uint32_t drops = run_.sweep()->receiveDrops(); drops > 0)
            report_.complain(Messages::receiveDrops(drops));
        deliverFor(std::numeric_limits<qint64>::max());
        end();
    });
    connect(&ticker_, &QTimer::timeout, this, &QueryRun::tick);
    // Ctrl+C is seen at once, not at the next tick.
    if (const int interrupt = Interruption::descriptor(); interrupt >= 0) {
        interrupt_ = std::make_unique<QSocketNotifier>(interrupt, QSocketNotifier::Read);
        connect(interrupt_.get(), &QSocketNotifier::activated, this, &QueryRun::flush);
    }
    // Written once the engine's own work of the moment is done, so that a
    // slow reader of standard output holds up no request.
    flusher_.setSingleShot(true);
    connect(&flusher_, &QTimer::timeout, this, &QueryRun::flush);
}

QueryRun::~QueryRun() = default;

void QueryRun::exec()
{
    ticker_.start(kTickMs);
    run_.start();
    loop_.exec();
    ticker_.stop();
}

void QueryRun::ready(int socketError)
{
    readGiven();
    reportMasterFailures();
    if (socketError != 0)
        failEverything(socketError);
    givenInOrder_ = run_.sweep()->order().size();
    deliver();
}

void QueryRun::readGiven()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ResolvedSweep::Given& given = run_.given()[i];
        Entry& entry = entries_[i];
        ServerResult& result = entry.result;
        if (given.target.host.isEmpty())
            continue;  // refused: its reason is reported
        result.port = given.target.port;
        if (given.lookupError != 0) {
            recordError(result, given.lookupError);
            continue;
        }
        result.host = dotted(given.endpoint->address);
        if (given.notAServer)
            result.errorText = Messages::notAServerAddress();
        entry.server = given.server;
        entry.leftOut = given.leftOut;
        entry.repeat = given.repeat;
    }
}

void QueryRun::reportMasterFailures()
{
    for (const ResolvedSweep::Master& master : run_.masters()) {
        if (master.lookupError != 0) {
            report_.complain(Messages::masterFailed(master.target.spelling,
                                                    Winsock::errorText(master.lookupError)));
            mastersAnswered_ = false;
        }
        for (const ResolvedSweep::Master::Address& address : master.addresses)
            if (!address.sweepMaster) {
                report_.complain(Messages::masterFailed(
                    master.target.spelling + QStringLiteral(" (") + address.endpoint.text() + u')',
                    Messages::notAServerAddress()));
                mastersAnswered_ = false;
            }
    }
}

// The socket could not be opened: nobody was asked.
void QueryRun::failEverything(int socketError)
{
    for (Entry& entry : entries_)
        if (entry.server) {
            recordError(entry.result, socketError);
            entry.server.reset();
        }
    for (std::size_t m = 0; m < run_.sweep()->masterCount(); ++m) {
        report_.complain(Messages::masterFailed(run_.masters()[run_.masterOf(m)].target.spelling,
                                                Winsock::errorText(socketError)));
        mastersAnswered_ = false;
    }
}

void QueryRun::masterFinished(std::size_t sweepMaster)
{
    const MasterOutcome& outcome = run_.sweep()->masterOutcome(sweepMaster);
    report_.complain(Messages::masterOutcome(
        run_.masters()[run_.masterOf(sweepMaster)].target.spelling, outcome));
    mastersAnswered_ = mastersAnswered_ && outcome.state == MasterOutcome::State::Listed;
    deliver();  // the next master's servers may be in the order now
}

void QueryRun::mastersFinished()
{
    capped_ = run_.sweep()->capped();
    if (capped_)
        report_.complain(Messages::serversCapped(request_.sweep.maxServers));
    deliver();
}

// Results are reported in the order given: the given servers, then the
// masters' servers from the sweep's order() after those (made into a
// result only when their turn comes, so that a list of 65,536 costs
// nothing until then).
std::size_t QueryRun::resultCount() const
{
    return entries_.size() + run_.sweep()->order().size() - givenInOrder_;
}

std::optional<std::size_t> QueryRun::serverAt(std::size_t position) const
{
    if (position < entries_.size())
        return entries_[position].server;
    return run_.sweep()->order()[givenInOrder_ + position - entries_.size()];
}

bool QueryRun::isFinal(std::size_t position) const
{
    const std::optional<std::size_t> server = serverAt(position);
    return !server || !request_.sweep.askServers
           || run_.sweep()->outcome(*server).state != ServerOutcome::State::Pending;
}

bool QueryRun::nextIsFinal() const { return next_ < resultCount() && isFinal(next_); }

ServerResult QueryRun::listedResult(std::size_t server) const
{
    const Endpoint& endpoint = run_.sweep()->servers()[server];
    ServerResult result;
    result.address = endpoint.text();
    result.host = dotted(endpoint.address);
    result.port = endpoint.port;
    return result;
}

// The reply's datagrams are handed over unless another spelling of the
// same server is still to be written.
ServerOutcome QueryRun::outcomeOf(std::size_t server)
{
    ServerSweep& sweep = *run_.sweep();
    if (run_.givenOf(server).size() > 1)
        return sweep.outcome(server);
    return sweep.takeOutcome(server);
}

// A turn of the loop formats the results for a few milliseconds at most,
// then lets the engine read again: thousands may become final at once
// when the server before them does, and the replies coming meanwhile must
// not overflow the socket's queue.
void QueryRun::deliver() { deliverFor(kDeliveryBudgetNs); }

void QueryRun::deliverFor(qint64 budgetNs)
{
    if (ended_ || !run_.sweep())
        return;
    QElapsedTimer turn;
    turn.start();
    for (; nextIsFinal() && turn.nsecsElapsed() < budgetNs; ++next_) {
        const bool given = next_ < entries_.size();
        Entry listed;
        Entry& entry = given ? entries_[next_] : listed;
        if (!given) {
            entry.server = serverAt(next_);
            entry.result = listedResult(*entry.server);
        }
        if (entry.leftOut || (entry.repeat && request_.selection.addressesOnly))
            continue;
        if (entry.server && request_.sweep.askServers)
            recordOutcome(entry.result, outcomeOf(*entry.server), request_.report.spectators);
        else if (entry.server)
            entry.result.status = ServerResult::Status::Ok;  // listed, not asked
        report_.add(entry.result);
        entry.result = {};  // what is written is not kept
    }
    if ((nextIsFinal() || report_.hasPending()) && !flusher_.isActive())
        flusher_.start(0);
}

void QueryRun::flush()
{
    deliver();
    const ServerSweep* sweep = run_.sweep();
    const QueryProgress progress =
        sweep ? QueryProgress{sweep->askedCount(), sweep->servers().size(), sweep->answeredCount()}
              : QueryProgress{};
    if (!report_.flush(progress))
        end();
}

void QueryRun::tick() { flush(); }

void QueryRun::end()
{
    if (ended_)
        return;
    ended_ = true;
    run_.cancel();
    flusher_.stop();
    loop_.quit();
}
