// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/UdpClient.h"

#include "core/SocketAddress.h"
#include "core/WinsockErrors.h"
#include "platform/ErrorReport.h"

#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

constexpr int sendAttempts = 101;
// Bounds the drain at close, so that a peer flooding the port cannot keep
// the close looping.
constexpr int maxDiscardedDatagrams = 4096;

bool wouldBlock(int errnoValue) { return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK; }

}  // namespace

TUDPClient::TUDPClient(QObject* parent) : QObject(parent) {}

TUDPClient::~TUDPClient()
{
    // Nothing may reach the owner's handlers while it tears us down.
    OnData = nullptr;
    OnError = nullptr;
    Close();
}

void TUDPClient::Open()
{
    if (isOpen())
        return;
    const quint16 port = SocketAddress::resolvePort(Port);
    const SocketAddress::HostLookup host = SocketAddress::resolveHost(Host);
    if (host.error != 0) {
        raiseError(host.error);
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        raiseSocketError(errno);
        return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr = host.address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        const int failure = errno;
        ::close(fd);
        raiseSocketError(failure);
        return;
    }
    socket_ = fd;
    watchSocket();
}

void TUDPClient::watchSocket()
{
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
    QSocketNotifier* source = notifier_;
    connect(notifier_, &QSocketNotifier::activated, this, [this, source] { onReadable(source); });
}

void TUDPClient::Send(std::string_view bytes)
{
    if (!isOpen()) {
        raiseError(Winsock::WSAENOTSOCK);
        return;
    }
    for (int attempt = 0; attempt < sendAttempts; ++attempt) {
        if (::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0)
            return;
        if (!wouldBlock(errno) && errno != EINTR) {
            raiseSocketError(errno);
            return;
        }
    }
}

int TUDPClient::Read(char* buffer, int size)
{
    if (!isOpen()) {
        raiseError(Winsock::WSAENOTSOCK);
        return 0;
    }
    const auto capacity = static_cast<size_t>(size > 0 ? size : 0);
    ssize_t length = 0;
    do {
        // MSG_TRUNC makes recv return the datagram's full length.
        length = ::recv(socket_, buffer, capacity, MSG_TRUNC);
    } while (length < 0 && errno == EINTR);
    const int failure = errno;
    rearmAfterRead();
    if (length < 0) {
        if (!wouldBlock(failure))
            raiseSocketError(failure);
        return 0;
    }
    if (static_cast<size_t>(length) > capacity) {
        raiseError(Winsock::WSAEMSGSIZE);
        return 0;
    }
    return static_cast<int>(length);
}

void TUDPClient::Close()
{
    if (!isOpen())
        return;
    releaseNotifier();
    int failure = 0;
    // ENOTCONN only says that the socket had no peer to shut down towards.
    if (::shutdown(socket_, SHUT_WR) != 0 && errno != ENOTCONN)
        failure = errno;
    const int discardFailure = discardWaitingDatagrams();
    if (failure == 0)
        failure = discardFailure;
    if (::close(socket_) != 0 && failure == 0)
        failure = errno;
    socket_ = -1;
    if (failure != 0)
        raiseSocketError(failure);
}

void TUDPClient::releaseNotifier()
{
    notifier_->setEnabled(false);
    // Inside a notification the notifier is still delivering its signal.
    if (notificationDepth_ > 0)
        notifier_->deleteLater();
    else
        delete notifier_;
    notifier_ = nullptr;
}

int TUDPClient::discardWaitingDatagrams()
{
    for (int discarded = 0; discarded < maxDiscardedDatagrams; ++discarded) {
        if (::recv(socket_, nullptr, 0, MSG_DONTWAIT | MSG_TRUNC) >= 0)
            continue;
        if (wouldBlock(errno))
            return 0;
        // A pending ICMP error is consumed like a datagram.
        if (errno != EINTR && errno != ECONNREFUSED)
            return errno;
    }
    return 0;
}

// The notifier stays off while OnData runs and comes back only once the
// handler has read, as Winsock re-enables its read notice at recv: a handler
// that leaves the datagram waiting does not make the event loop spin.
void TUDPClient::onReadable(QSocketNotifier* source)
{
    if (source != notifier_)
        return;  // closed (and maybe reopened) since this notice was queued
    notifier_->setEnabled(false);
    readDuringNotification_ = false;
    QPointer<TUDPClient> alive(this);
    ++notificationDepth_;
    ErrorReport::guard([this] {
        if (OnData)
            OnData();
    });
    if (!alive)
        return;
    --notificationDepth_;
    if (notifier_ == source && readDuringNotification_)
        notifier_->setEnabled(true);
}

void TUDPClient::rearmAfterRead()
{
    if (notificationDepth_ > 0)
        readDuringNotification_ = true;
    else if (notifier_ != nullptr)
        notifier_->setEnabled(true);
}

void TUDPClient::raiseError(int error)
{
    if (OnError)
        OnError(error, Winsock::errorText(error));
}

void TUDPClient::raiseSocketError(int errnoValue)
{
    raiseError(SocketAddress::datagramError(errnoValue));
}
