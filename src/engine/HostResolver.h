// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct HostAddresses {
    int error = 0;  // the Winsock number, 0 when resolved
    // Host byte order, in the resolver's order, each once.
    std::vector<std::uint32_t> addresses;
};

// Every IPv4 address of a dotted address or a host name (getaddrinfo;
// blocks while the name is looked up).
HostAddresses resolveAllHosts(const QString& host);

// Looks host names up on threads of its own, so that the thread of the
// caller's event loop never waits for the system resolver. The resolver
// can be abandoned at any time: a lookup blocked in the system resolver
// ends on its own thread later and its result is dropped, and the process
// may exit while it is still blocked.
class HostResolver : public QObject {
    Q_OBJECT
public:
    // Lookups under way at once; later ones wait their turn.
    static constexpr int kMaxLookups = 8;

    explicit HostResolver(QObject* parent = nullptr);
    // Returns at once: waiting lookups are dropped, and those under way
    // are neither waited for nor reported.
    ~HostResolver() override;

    // `resolved` follows in this object's thread, once for each call.
    void lookUp(const QString& host);
    int pending() const { return pending_; }

signals:
    void resolved(const QString& host, const HostAddresses& result);

private:
    struct Lookups;  // shared with the lookup threads, which may outlive this

    void emitResolved(const QString& host, const HostAddresses& result);

    std::shared_ptr<Lookups> lookups_;
    int pending_ = 0;
};
