// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "engine/LoopPeer.h"

#include "engine/MasterProtocol.h"
#include "udppeer/UdpPeer.h"

#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

// Binds a non-blocking UDP socket to a loopback port the system picks, and has the event loop call
// readAll() while datagrams wait. Each datagram updates the sender, the log and the count before
// the script runs, so a script can already use reply() and receivedOf() for it.
LoopPeer::LoopPeer(Script script) : script_(std::move(script))
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in address = udppeer::loopback(0);
    socklen_t length = sizeof address;
    sockaddr_in bound{};
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        throw std::runtime_error("cannot bind a loopback UDP port");
    port_ = ntohs(bound.sin_port);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readAll(); });
}

LoopPeer::~LoopPeer()
{
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // number.
    notifier_.reset();
    ::close(fd_);
}

int LoopPeer::receivedOf(const QByteArray& bytes) const
{
    return int(std::count(log_.begin(), log_.end(), bytes));
}

// Needs a datagram received first: only readAll() sets lastSender_.
void LoopPeer::reply(const QByteArray& bytes) { sendTo(lastSender_, bytes); }

void LoopPeer::sendTo(const Endpoint& to, const QByteArray& bytes)
{
    const sockaddr_in address = to.toSockaddr();
    ::sendto(fd_, bytes.constData(), std::size_t(bytes.size()), 0,
             reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void LoopPeer::readAll()
{
    // Larger than the biggest UDP payload over IPv4 (65,507 bytes), so no datagram is cut.
    std::vector<char> buffer(65536);
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t size = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &length);
        // An empty queue ends the loop here, as does any other error; an empty datagram has size 0
        // and still counts.
        if (size < 0)
            return;
        lastSender_ = Endpoint::fromSockaddr(from);
        const QByteArray datagram(buffer.data(), qsizetype(size));
        log_.push_back(datagram);
        ++received_;
        if (script_)
            script_(*this, received_, datagram);
    }
}

quint16 unusedLoopbackPort() { return udppeer::UdpPeer::unusedPort(); }

bool eventLoopRoundTrip()
{
    LoopPeer from;
    LoopPeer to;
    from.sendTo(to.endpoint(), QByteArrayLiteral("later"));
    // False if the datagram has not come within ten seconds.
    return QTest::qWaitFor([&to] { return to.received() == 1; }, 10000);
}

QByteArray masterListDatagram(const std::vector<Endpoint>& servers, bool prefix)
{
    // Two servers with the prefix make 18 bytes: 4 of prefix, 2 of header and 6 for each entry.
    std::string datagram(prefix ? engine::kOutOfBandPrefix : std::string_view());
    datagram += engine::kMasterListHeader;
    for (const Endpoint& server : servers)
        engine::appendMasterEntry(datagram, {server.address, server.port});
    return QByteArray::fromStdString(datagram);
}
