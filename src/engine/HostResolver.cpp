// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/HostResolver.h"

#include "core/WinsockErrors.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cerrno>

namespace {

// Name lookups block; a few run side by side.
constexpr int kResolverThreads = 8;

}  // namespace

HostAddresses resolveAllHosts(const QString& host)
{
    const QByteArray name = host.toLocal8Bit();
    HostAddresses result;
    in_addr dotted{};
    if (::inet_aton(name.constData(), &dotted) != 0) {
        result.addresses.push_back(ntohl(dotted.s_addr));
        return result;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (const int status = ::getaddrinfo(name.constData(), nullptr, &hints, &found); status != 0) {
        result.error = Winsock::fromAddrInfoError(status, errno);
        return result;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const auto address =
            ntohl(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        if (std::find(result.addresses.begin(), result.addresses.end(), address)
            == result.addresses.end())
            result.addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return result;
}

HostResolver::HostResolver(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(kResolverThreads);
}

HostResolver::~HostResolver()
{
    pool_.clear();
    pool_.waitForDone();
}

void HostResolver::lookUp(const QString& host)
{
    ++pending_;
    pool_.start([this, host] {
        HostAddresses result = resolveAllHosts(host);
        // Queued to this object: dropped if it is destroyed first, and the
        // destructor waits for this job, so `this` is alive here.
        QMetaObject::invokeMethod(
            this,
            [this, host, result = std::move(result)] {
                --pending_;
                emit resolved(host, result);
            },
            Qt::QueuedConnection);
    });
}
