// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/SocketAddress.h"

#include "core/PlatformErrors.h"
#include "core/WinsockErrors.h"
#include "query/IntegerText.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// The system's UDP services by name and alias, in the database's order (the
// first entry of a name wins, as in getservbyname), read once: asking the
// database for each of many addresses would read all of it every time.
const std::unordered_map<std::string, quint16>& udpServices()
{
    // The first call runs this lambda and reads the whole database. C++ runs the initialization
    // once even if threads call together, and later calls get the same map.
    static const auto services = [] {
        std::unordered_map<std::string, quint16> byName;
        ::setservent(0);
        while (const servent* service = ::getservent()) {
            if (std::strcmp(service->s_proto, "udp") != 0)
                continue;
            // The int s_port holds the port in network byte order, so it is cut to 16 bits before
            // the swap: on a little-endian machine port 53 arrives as 0x3500 and becomes 0x0035.
            const quint16 port = ntohs(static_cast<quint16>(service->s_port));
            byName.emplace(service->s_name, port);
            for (char** alias = service->s_aliases; alias && *alias; ++alias)
                byName.emplace(*alias, port);
        }
        ::endservent();
        return byName;
    }();
    return services;
}

}  // namespace

namespace SocketAddress {

// Settles one errno before the general table sees it: fromErrno would turn ECONNREFUSED into
// 10061, while this gives 10054.
int datagramError(int errnoValue)
{
    return errnoValue == ECONNREFUSED ? Winsock::WSAECONNRESET : Winsock::fromErrno(errnoValue);
}

std::optional<qint32> parseInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    unsigned base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0'
               && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Rejects empty text, blanks alone, a lone sign and a prefix without digits, such as "$" or
    // "0x".
    if (i == text.size())
        return std::nullopt;
    // A decimal magnitude may reach 2147483648 only after a minus sign; a hexadecimal one may use
    // all 32 bits, so "$FFFFFFFF" passes and becomes -1.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and cannot overflow 64 bits, however long the text.
        if (value > limit)
            return std::nullopt;
    }
    const qint64 signedValue = negative ? -static_cast<qint64>(value) : static_cast<qint64>(value);
    return static_cast<qint32>(signedValue);  // only a hexadecimal value can wrap
}

quint16 resolvePort(const QString& port)
{
    // The name ends at its first zero, as a C string does.
    const auto service = udpServices().find(std::string(port.toLocal8Bit().constData()));
    if (service != udpServices().end())
        return service->second;
    // Reached only when no service has this name. "0x50" gives 80; "$FFFFFFFF" parses as -1 and
    // fails the range check below.
    const std::optional<qint32> number = parseInteger(port);
    if (!number)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(port));
    if (*number < 0 || *number > 65535)
        throw ERangeError();
    return static_cast<quint16>(*number);
}

HostLookup resolveHost(const QString& host)
{
    const QByteArray name = host.toLocal8Bit();
    HostLookup result;
    if (::inet_aton(name.constData(), &result.address) != 0)
        return result;
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    if (status != 0) {
        result.error = Winsock::fromAddrInfoError(status, errno);
        return result;
    }
    result.address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return result;
}

}  // namespace SocketAddress
