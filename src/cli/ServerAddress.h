#pragma once

#include <QString>

#include <netinet/in.h>

#include <optional>

// The address rules of the main window, without its controls: an address
// is host[:port], the port defaults to 27500 and is a UDP service name or
// an integer, the host part has at most 80 characters. The texts of the
// failures are the ones the window shows.
namespace ServerAddress {

inline constexpr int kMaxHostLength = 80;
// The address field's lengths are 8-bit counters in the window.
inline constexpr int kMaxAddressLength = 255;
inline const QString kDefaultPort = QStringLiteral("27500");

struct Parts {
    QString host;
    QString port;
};

// Host and port text of an address, or why it cannot be queried.
struct Split {
    std::optional<Parts> parts;
    QString error;
};
Split split(const QString& address);

// The port as the UDP client resolves it: a service name first, then an
// integer with the class library's rules ("$" or "0x" for hexadecimal).
struct Port {
    std::optional<quint16> number;
    QString error;
};
Port resolvePort(const QString& port);

// A dotted IPv4 address or a name looked up with getaddrinfo (blocking).
struct Host {
    in_addr address{};
    int winsockError = 0;  // 0 when resolved
};
Host resolveHost(const QString& host);

QString tooLongText();

}  // namespace ServerAddress
