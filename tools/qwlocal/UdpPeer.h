#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qwlocal {

// A UDP socket connected to 127.0.0.1:<port>: sends go there and only its
// datagrams arrive.
class UdpPeer {
public:
    explicit UdpPeer(uint16_t port);
    ~UdpPeer();
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    void send(std::string_view bytes);

    // The next datagram, or nothing when none came in time (or the port
    // answered that nobody listens).
    std::optional<std::string> receive(std::chrono::milliseconds timeout);

    // Throws away every datagram already waiting.
    void drain();

private:
    int fd_ = -1;
};

// Every datagram the server sends for one status request: waits up to
// firstWait for the first, then collects more until quiet passes without one.
std::vector<std::string> queryStatus(uint16_t port,
                                     std::chrono::milliseconds firstWait = std::chrono::milliseconds(1000),
                                     std::chrono::milliseconds quiet = std::chrono::milliseconds(300));

// Whether a UDP socket may bind the port on every interface (as the server does).
bool udpPortFree(uint16_t port);

// A port that is free at the moment of asking, from 27600 to 32599.
uint16_t pickFreeUdpPort();

}  // namespace qwlocal
