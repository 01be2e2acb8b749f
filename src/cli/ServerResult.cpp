// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ServerResult.h"

#include "cli/AddressRules.h"
#include "cli/Messages.h"
#include "cli/QueryEngine.h"
#include "core/ServerAddress.h"
#include "core/SocketAddress.h"
#include "core/WinsockErrors.h"
#include "query/StatusExchange.h"
#include "strings/ProgramStrings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace {

// Name lookups block; a few run side by side.
constexpr unsigned kResolverThreads = 8;

struct Pending {
    QString host;
    quint16 port = 0;
};

// Fills in the invalid ones, and returns the host and port of the others.
std::vector<std::optional<Pending>> checkAddresses(std::vector<ServerResult>& results)
{
    std::vector<std::optional<Pending>> pending(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        ServerResult& result = results[i];
        if (const std::optional<QString> refused = AddressRules::refusal(result.address)) {
            result.errorText = *refused;
            continue;
        }
        const ServerAddress::Split split =
            ServerAddress::split(result.address, QString::number(kDefaultPort));
        if (!split.parts) {
            result.errorText = refusalText(split.refusal);
            continue;
        }
        const ServerAddress::Port port = ServerAddress::resolvePort(split.parts->port);
        if (!port.number) {
            result.errorText = port.error;
            continue;
        }
        if (const std::optional<QString> refused = AddressRules::portRefusal(*port.number)) {
            result.errorText = *refused;
            continue;
        }
        pending[i] = Pending{split.parts->host, *port.number};
    }
    return pending;
}

std::map<QString, SocketAddress::HostLookup>
resolveHosts(const std::vector<std::optional<Pending>>& pending)
{
    std::map<QString, SocketAddress::HostLookup> hosts;
    for (const auto& entry : pending)
        if (entry)
            hosts.emplace(entry->host, SocketAddress::HostLookup{});
    std::vector<std::pair<const QString, SocketAddress::HostLookup>*> work;
    for (auto& entry : hosts)
        work.push_back(&entry);
    std::atomic<std::size_t> next{0};
    auto resolveSome = [&] {
        for (std::size_t i = next++; i < work.size(); i = next++)
            work[i]->second = SocketAddress::resolveHost(work[i]->first);
    };
    std::vector<std::thread> threads;
    const std::size_t count = std::min<std::size_t>(kResolverThreads, work.size());
    for (std::size_t i = 1; i < count; ++i)
        threads.emplace_back(resolveSome);
    resolveSome();
    for (std::thread& thread : threads)
        thread.join();
    return hosts;
}

sockaddr_in endpoint(in_addr address, quint16 port)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = address;
    to.sin_port = htons(port);
    return to;
}

void takeOutcome(ServerResult& result, const QueryOutcome& outcome)
{
    result.attempts = outcome.attempts;
    switch (outcome.state) {
    case QueryOutcome::State::Answered:
        result.status = ServerResult::Status::Ok;
        result.pingMs = outcome.pingMs;
        result.afterRetry = outcome.afterRetry;
        result.truncated = outcome.truncated;
        result.reply = readReply(outcome.datagrams);
        return;
    case QueryOutcome::State::Failed:
        result.status = ServerResult::Status::Error;
        result.errorCode = outcome.winsockError;
        result.errorText = Winsock::errorText(outcome.winsockError);
        return;
    case QueryOutcome::State::NotAStatusReply:
        result.status = ServerResult::Status::NotAStatusReply;
        result.errorText = Messages::notAStatusReply();
        return;
    case QueryOutcome::State::TimedOut:
    case QueryOutcome::State::Pending: result.status = ServerResult::Status::Timeout; return;
    }
}

// The servers to ask, one for each distinct address and port, and which
// of them each result waits for.
struct Servers {
    std::vector<sockaddr_in> endpoints;
    std::vector<std::optional<std::size_t>> queryOf;  // by result
};

Servers serversOf(std::vector<ServerResult>& results,
                  const std::vector<std::optional<Pending>>& pending,
                  const std::map<QString, SocketAddress::HostLookup>& hosts)
{
    Servers servers;
    servers.queryOf.resize(results.size());
    std::map<std::pair<in_addr_t, quint16>, std::size_t> serverIndex;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!pending[i])
            continue;
        const SocketAddress::HostLookup& host = hosts.at(pending[i]->host);
        ServerResult& result = results[i];
        result.port = pending[i]->port;
        if (host.error != 0) {
            result.status = ServerResult::Status::Error;
            result.errorCode = host.error;
            result.errorText = Winsock::errorText(host.error);
            continue;
        }
        result.host = QString::fromLatin1(::inet_ntoa(host.address));
        if (!AddressRules::isServerAddress(host.address)) {
            result.errorText = Messages::notAServerAddress();
            continue;
        }
        const auto [found, added] = serverIndex.emplace(
            std::pair{host.address.s_addr, *result.port}, servers.endpoints.size());
        if (added)
            servers.endpoints.push_back(endpoint(host.address, *result.port));
        servers.queryOf[i] = found->second;
    }
    return servers;
}

// Hands the sink the results in their order, each once it and all before
// it are done.
class InOrder {
public:
    InOrder(std::vector<ServerResult>& results, const Servers& servers, ResultSink& sink)
        : results_(results), servers_(servers), sink_(sink)
    {
    }

    void takeDone(const std::vector<QueryOutcome>& outcomes)
    {
        for (; next_ < results_.size(); ++next_) {
            const std::optional<std::size_t> query = servers_.queryOf[next_];
            if (query && outcomes[*query].state == QueryOutcome::State::Pending)
                return;
            if (query)
                takeOutcome(results_[next_], outcomes[*query]);
            sink_.take(results_[next_]);
        }
    }

private:
    std::vector<ServerResult>& results_;
    const Servers& servers_;
    ResultSink& sink_;
    std::size_t next_ = 0;
};

// A round waits for datagrams this long at most, so that the sink is
// asked often enough to end an interrupted run soon.
constexpr int kRoundMs = 100;

}  // namespace

void queryServers(const QStringList& addresses, const EngineOptions& options, ResultSink& sink)
{
    std::vector<ServerResult> results(std::size_t(addresses.size()));
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].address = addresses[qsizetype(i)];
    const std::vector<std::optional<Pending>> pending = checkAddresses(results);
    const Servers servers = serversOf(results, pending, resolveHosts(pending));
    InOrder inOrder(results, servers, sink);

    QueryEngine engine(servers.endpoints, options);
    if (const int error = engine.open(); error != 0) {
        const QueryOutcome failed{QueryOutcome::State::Failed, error, 0, {}, false, false, {}};
        inOrder.takeDone(std::vector<QueryOutcome>(servers.endpoints.size(), failed));
        sink.roundDone({0, servers.endpoints.size(), 0});
        return;
    }
    for (;;) {
        inOrder.takeDone(engine.outcomes());
        if (!sink.roundDone({engine.started(), servers.endpoints.size(), engine.answered()})
            || engine.finished())
            return;
        engine.step(kRoundMs);
    }
}
