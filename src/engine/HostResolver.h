// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <vector>

struct HostAddresses {
    int error = 0;  // the Winsock number, 0 when resolved
    // Host byte order, in the resolver's order, each once.
    std::vector<std::uint32_t> addresses;
};

// Every IPv4 address of a dotted address or a host name (getaddrinfo;
// blocks while the name is looked up).
HostAddresses resolveAllHosts(const QString& host);

// Looks host names up on worker threads, so that the thread of the caller's
// event loop never waits for the system resolver.
class HostResolver : public QObject {
    Q_OBJECT
public:
    explicit HostResolver(QObject* parent = nullptr);
    // Waits for the lookups under way; their results are not told.
    ~HostResolver() override;

    // `resolved` follows in this object's thread, once for each call.
    void lookUp(const QString& host);
    int pending() const { return pending_; }

signals:
    void resolved(const QString& host, const HostAddresses& result);

private:
    QThreadPool pool_;
    int pending_ = 0;
};
