// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string_view>

class QSocketNotifier;

// A UDP client on one IPv4 datagram socket, connected to the server so that
// sends go there and only the server's datagrams arrive. Arrivals are
// announced on the GUI thread, one OnData per datagram; the handler reads
// the datagram itself. Failures are announced through OnError with the
// Winsock error number and its text; only a bad Port leaves Open as an
// exception.
class TUDPClient : public QObject {
    Q_OBJECT

public:
    explicit TUDPClient(QObject* parent = nullptr);
    ~TUDPClient() override;

    TUDPClient(const TUDPClient&) = delete;
    TUDPClient& operator=(const TUDPClient&) = delete;

    // Read by Open only: a dotted IPv4 address or a host name, and a UDP
    // service name or a port number.
    QString Host;
    QString Port;

    // Raised for each arrived datagram, which the handler receives with Read.
    // Until something calls Read, no further OnData follows.
    std::function<void()> OnData;
    std::function<void(int error, const QString& msg)> OnError;

    void Open();
    bool isOpen() const { return socket_ >= 0; }
    void Send(std::string_view bytes);
    // Takes one datagram of at most size bytes and returns its length; 0
    // when none waits or on a failure (announced first through OnError).
    int Read(char* buffer, int size);
    void Close();

private:
    void watchSocket();
    void releaseNotifier();
    int discardWaitingDatagrams();
    void onReadable(QSocketNotifier* source);
    void rearmAfterRead();
    void raiseError(int error);
    void raiseSocketError(int errnoValue);

    int socket_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    int notificationDepth_ = 0;
    bool readDuringNotification_ = false;
};
