#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

// A datagram socket bound to a free port of 127.0.0.1.
class LoopbackSocket {
public:
    LoopbackSocket();
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    std::uint16_t port() const { return port_; }
    // Waits up to timeoutMs for a datagram and remembers its sender.
    bool receive(int timeoutMs);
    void reply(std::string_view bytes);
    // Connects to a port of 127.0.0.1; send and receive then go there.
    void connectTo(std::uint16_t port);
    void send(std::string_view bytes);
    // Waits up to timeoutMs for one datagram; returns its length, or -1.
    long receiveInto(char* buffer, std::size_t size, int timeoutMs);

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    sockaddr_in sender_{};
    char scratch_[65536];
};

// A server on its own thread that answers every datagram with one reply.
class LoopbackEcho {
public:
    explicit LoopbackEcho(std::string reply);
    ~LoopbackEcho();

    std::uint16_t port() const { return socket_.port(); }

private:
    void run();

    LoopbackSocket socket_;
    std::string reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
