#include "platform/ServerAddress.h"

#include "platform/PlatformErrors.h"
#include "platform/SocketAddress.h"

namespace ServerAddress {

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
        return {std::nullopt, ERangeError().message()};
    if (hostLength > kMaxHostLength)
        return {std::nullopt, tooLongText()};
    if (colon < 0)
        return {Parts{address, kDefaultPort}, {}};
    return {Parts{address.left(colon), address.mid(colon + 1)}, {}};
}

Port resolvePort(const QString& port)
{
    try {
        return {SocketAddress::resolvePort(port), {}};
    } catch (const EPlatformError& e) {
        return {std::nullopt, e.message()};
    }
}

}  // namespace ServerAddress
