// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <netinet/in.h>

#include <optional>

// How a server's host and port texts become a socket address, and how the
// failures of a datagram socket read as Winsock errors.
namespace SocketAddress {

// The integer rules of the class library's StrToInt: leading blanks, an
// optional sign, then decimal digits or a hexadecimal number after "$" or
// "0x"; the value must fit 32 bits (a hexadecimal one wraps to negative).
std::optional<qint32> parseInteger(const QString& text);

// A UDP service name or an integer from 0 to 65535; throws EConvertError
// for text that is no integer and ERangeError for one out of range.
quint16 resolvePort(const QString& port);

// A dotted IPv4 address, or a name looked up with getaddrinfo (blocking).
struct HostLookup {
    int error = 0;  // the Winsock number, 0 when resolved
    in_addr address{};
};
HostLookup resolveHost(const QString& host);

// Winsock reports an ICMP port unreachable on a datagram socket as a reset
// connection, where Linux says the connection was refused.
int datagramError(int errnoValue);

}  // namespace SocketAddress
