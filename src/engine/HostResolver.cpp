// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/HostResolver.h"

#include "core/WinsockErrors.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

// What the resolver and its lookup threads share. The threads are detached
// (never joined, so that neither the resolver's end nor the process's exit
// waits for the system resolver) and each holds this alive; `owner` is
// cleared, under the lock, when the resolver goes.
struct HostResolver::Lookups {
    std::mutex mutex;
    std::deque<QString> waiting;
    int threads = 0;
    HostResolver* owner = nullptr;

    // One thread: looks names up until none waits or the resolver is gone.
    static void work(const std::shared_ptr<Lookups>& lookups);
    // Under the lock: a thread more for the waiting names, when allowed.
    void addThread(const std::shared_ptr<Lookups>& self);
};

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

void HostResolver::Lookups::work(const std::shared_ptr<Lookups>& lookups)
{
    std::unique_lock lock(lookups->mutex);
    while (lookups->owner && !lookups->waiting.empty()) {
        const QString host = std::move(lookups->waiting.front());
        lookups->waiting.pop_front();
        lock.unlock();
        const HostAddresses result = resolveAllHosts(host);
        lock.lock();
        // Reported under the lock, so that the owner cannot go meanwhile; the
        // call is queued to it and dropped if it goes before the call runs.
        if (HostResolver* owner = lookups->owner)
            QMetaObject::invokeMethod(
                owner, [owner, host, result] { owner->emitResolved(host, result); },
                Qt::QueuedConnection);
    }
    --lookups->threads;
}

void HostResolver::Lookups::addThread(const std::shared_ptr<Lookups>& self)
{
    if (threads >= kMaxLookups)
        return;
    try {
        std::thread([self] { work(self); }).detach();
        ++threads;
    } catch (const std::system_error&) {
        // No thread now: a running one handles the name, or the next lookUp
        // tries again; with none at all, every waiting name fails.
        if (threads > 0)
            return;
        for (const QString& host : waiting)
            QMetaObject::invokeMethod(
                owner,
                [owner = owner, host] {
                    owner->emitResolved(host, HostAddresses{Winsock::WSAENOBUFS, {}});
                },
                Qt::QueuedConnection);
        waiting.clear();
    }
}

HostResolver::HostResolver(QObject* parent) : QObject(parent), lookups_(std::make_shared<Lookups>())
{
    lookups_->owner = this;
}

HostResolver::~HostResolver()
{
    const std::lock_guard lock(lookups_->mutex);
    lookups_->owner = nullptr;
    lookups_->waiting.clear();
}

void HostResolver::lookUp(const QString& host)
{
    ++pending_;
    const std::lock_guard lock(lookups_->mutex);
    lookups_->waiting.push_back(host);
    lookups_->addThread(lookups_);
}

void HostResolver::emitResolved(const QString& host, const HostAddresses& result)
{
    --pending_;
    emit resolved(host, result);
}
