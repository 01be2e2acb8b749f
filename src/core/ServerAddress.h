// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

// The rules of a server address as the user types it: host[:port], the port
// a UDP service name or an integer (the game's own port when none is given),
// the host part at most 80 characters. A refusal names the rule; the window
// and the command line give it their text.
namespace ServerAddress {

inline constexpr int kMaxHostLength = 80;
// The address field's lengths are 8-bit counters in the window.
inline constexpr int kMaxAddressLength = 255;

struct Parts {
    QString host;
    QString port;
};

enum class Refusal {
    Empty,           // no text at all
    TooLongToCount,  // longer than the window's 8-bit length counter holds
    HostTooLong,     // the host part is longer than kMaxHostLength
};

// Host and port text of an address, or why it cannot be queried.
struct Split {
    std::optional<Parts> parts;
    Refusal refusal = Refusal::Empty;  // when there are no parts
};
Split split(const QString& address, const QString& defaultPort);

// The port as the UDP client resolves it (SocketAddress::resolvePort), with
// the text of its failure instead of an exception.
struct Port {
    std::optional<quint16> number;
    QString error;
};
Port resolvePort(const QString& port);

}  // namespace ServerAddress
