// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "qwclient/LoopbackServer.h"

#include "cmdline/OptionValues.h"
#include "qwclient/CommandLine.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

namespace qwclient {
namespace {

// Turns the host and optional port of a connect command into an IPv4 socket address and refuses
// one outside the loopback network. The text is split at its last colon, the port is range checked
// and the host looked up. The network test comes last, on the address found, so a host name is
// judged by what it resolves to.
constexpr int kGamePort = 27500;
constexpr std::uint32_t kLoopbackNet = 0x7F000000;
constexpr std::uint32_t kLoopbackMask = 0xFF000000;

in_addr lookUp(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0)
        throw ClientError("cannot look up " + host + ": " + ::gai_strerror(error));
    // Only the first result is used; it is copied out before the list is freed, because ai_addr
    // points into that list.
    const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

}  // namespace

sockaddr_in loopbackServer(const std::string& hostPort)
{
    const std::size_t colon = hostPort.rfind(':');
    const std::string host = hostPort.substr(0, colon);
    const int port =
        colon == std::string::npos
            ? kGamePort
            : cmdline::number<ClientError>("connect", hostPort.substr(colon + 1), 1, 65535);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr = lookUp(host);
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    if ((ntohl(server.sin_addr.s_addr) & kLoopbackMask) != kLoopbackNet)
        throw ClientError("connect " + hostPort + ": not on 127.0.0.0/8");
    return server;
}

}  // namespace qwclient
