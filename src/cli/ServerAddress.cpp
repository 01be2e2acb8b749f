/*
 * Turns address text into something a UDP query can be sent to, in three separate steps. split()
 * only cuts the text and checks lengths, resolvePort() makes a number of the port text, and
 * resolveHost() finds the IPv4 address, possibly waiting on the network. Each step returns its
 * failure beside an empty or unset result instead of throwing, and none keeps state between calls.
 */
#include "cli/ServerAddress.h"

#include "platform/WinsockErrors.h"
#include "query/IntegerText.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>

namespace ServerAddress {

namespace {

QString notAnInteger(const QString& port)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(port);
}

QString rangeCheckError()
{
    return QStringLiteral("Range check error");
}

// The reply's number reading knows "$" for hexadecimal; the class library's
// conversion also takes "0x" after the sign.
QByteArray withDollarHex(QByteArray text)
{
    // Skips leading spaces and one sign, so "  -0x1F" becomes "  -$1F"; "0X" is accepted as well.
    qsizetype at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    if (text.mid(at, 2).toLower() == "0x")
        text.replace(at, 2, "$");
    return text;
}

}  // namespace

QString tooLongText()
{
    return QStringLiteral("The server name is too long: at most %1 characters.").arg(kMaxHostLength);
}

Split split(const QString& address)
{
    if (address.isEmpty())
        return {std::nullopt, QStringLiteral("Empty address")};
    const qsizetype colon = address.indexOf(u':');
    const qsizetype hostLength = colon >= 0 ? colon : address.size();
    // The window counts the text and one more than its host part in 8 bits.
    if (address.size() > kMaxAddressLength || hostLength + 1 > kMaxAddressLength)
        return {std::nullopt, rangeCheckError()};
    if (hostLength > kMaxHostLength)
        return {std::nullopt, tooLongText()};
    if (colon < 0)
        return {Parts{address, kDefaultPort}, {}};
    // Only the first colon separates: "host:1:2" has the port text "1:2", and "host:" an empty
    // one, not the default.
    return {Parts{address.left(colon), address.mid(colon + 1)}, {}};
}

Port resolvePort(const QString& port)
{
    // The service entry holds the port in network byte order, hence ntohs.
    if (const servent* service = ::getservbyname(port.toLocal8Bit().constData(), "udp"))
        return {ntohs(quint16(service->s_port)), {}};
    const QByteArray text = withDollarHex(port.toLatin1());
    const IntegerText number = convertInteger(std::string_view(text.constData(), std::size_t(text.size())));
    if (!number.complete)
        return {std::nullopt, notAnInteger(port)};
    if (number.value < 0 || number.value > 65535)
        return {std::nullopt, rangeCheckError()};
    return {quint16(number.value), {}};
}

Host resolveHost(const QString& host)
{
    const QByteArray name = host.toLocal8Bit();
    Host result;
    if (::inet_aton(name.constData(), &result.address) != 0)
        return result;
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    if (status != 0) {
        result.winsockError = Winsock::fromAddrInfoError(status, errno);
        return result;
    }
    // Takes the first address found, copied out before the list is freed.
    result.address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return result;
}

}  // namespace ServerAddress
