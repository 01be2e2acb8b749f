#pragma once

#include <QByteArray>

#include <netinet/in.h>

#include <optional>

// A plain UDP socket on 127.0.0.1 that plays the server in the tests.
class UdpPeer {
public:
    // Binds a free port, or the given one (check isBound()).
    explicit UdpPeer(quint16 port = 0);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    bool isBound() const { return bound_; }
    quint16 port() const { return port_; }

    // Waits for one datagram and remembers who sent it; nothing on timeout.
    std::optional<QByteArray> receive(int timeoutMs = 5000);
    // Sends to the sender of the last datagram received.
    void reply(const QByteArray& bytes);
    void sendTo(const sockaddr_in& to, const QByteArray& bytes);
    const sockaddr_in& lastSender() const { return lastSender_; }

    // Connects the socket to an address, so that an ICMP port unreachable
    // shows up as receiveError().
    void connectTo(const sockaddr_in& to);
    void send(const QByteArray& bytes);
    // Waits for the socket to be readable and returns errno of the recv
    // (0 when a datagram arrived, -1 on timeout).
    int receiveError(int timeoutMs = 5000);

    // A port on 127.0.0.1 that nothing listens on at the moment of the call.
    static quint16 unusedPort();

private:
    bool waitReadable(int timeoutMs);

    int fd_ = -1;
    bool bound_ = false;
    quint16 port_ = 0;
    sockaddr_in lastSender_{};
};
