// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/ServerResult.h"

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
        result.reply = readReply(outcome.datagrams);
        return;
    case QueryOutcome::State::Failed:
        result.status = ServerResult::Status::Error;
        result.errorCode = outcome.winsockError;
        result.errorText = Winsock::errorText(outcome.winsockError);
        return;
    case QueryOutcome::State::TimedOut:
    case QueryOutcome::State::Pending: result.status = ServerResult::Status::Timeout; return;
    }
}

}  // namespace

std::vector<ServerResult> queryServers(const QStringList& addresses, const EngineOptions& options)
{
    std::vector<ServerResult> results(std::size_t(addresses.size()));
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].address = addresses[qsizetype(i)];
    const std::vector<std::optional<Pending>> pending = checkAddresses(results);
    const std::map<QString, SocketAddress::HostLookup> hosts = resolveHosts(pending);

    std::vector<sockaddr_in> servers;
    std::map<std::pair<in_addr_t, quint16>, std::size_t> serverIndex;
    std::vector<std::optional<std::size_t>> queryOf(results.size());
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
        const auto [found, added] =
            serverIndex.emplace(std::pair{host.address.s_addr, *result.port}, servers.size());
        if (added)
            servers.push_back(endpoint(host.address, *result.port));
        queryOf[i] = found->second;
    }

    QueryEngine engine(servers, options);
    if (const int error = engine.open(); error != 0) {
        for (std::size_t i = 0; i < results.size(); ++i)
            if (queryOf[i])
                takeOutcome(results[i],
                            QueryOutcome{QueryOutcome::State::Failed, error, 0, {}, false, {}});
        return results;
    }
    engine.run();
    for (std::size_t i = 0; i < results.size(); ++i)
        if (queryOf[i])
            takeOutcome(results[i], engine.outcomes()[*queryOf[i]]);
    return results;
}

bool allAnswered(const std::vector<ServerResult>& results)
{
    return std::all_of(results.begin(), results.end(), [](const ServerResult& result) {
        return result.status == ServerResult::Status::Ok;
    });
}
