#include "platform/UdpClient.h"

#include "platform/ErrorReport.h"
#include "platform/WinsockErrors.h"

#include <QPointer>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

constexpr int sendAttempts = 101;
// Bounds the drain at close, so that a peer flooding the port cannot keep
// the close looping.
constexpr int maxDiscardedDatagrams = 4096;

bool wouldBlock(int errnoValue)
{
    return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK;
}

// Winsock reports an ICMP port unreachable on a connected datagram socket as
// a reset connection, where Linux says the connection was refused.
int datagramError(int errnoValue)
{
    return errnoValue == ECONNREFUSED ? Winsock::WSAECONNRESET : Winsock::fromErrno(errnoValue);
}

int digitValue(char16_t c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The integer rules of the class library's StrToInt: leading blanks, an
// optional sign, then decimal digits or a hexadecimal number after "$" or
// "0x"; the value must fit 32 bits (a hexadecimal one wraps to negative).
std::optional<qint32> parseInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = digitValue(text[i].unicode(), base);
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const qint64 signedValue = negative ? -static_cast<qint64>(value) : static_cast<qint64>(value);
    return static_cast<qint32>(signedValue);  // only a hexadecimal value can wrap
}

quint16 resolvePort(const QString& port)
{
    if (const servent* service = ::getservbyname(port.toLocal8Bit().constData(), "udp"))
        return ntohs(static_cast<quint16>(service->s_port));
    const std::optional<qint32> number = parseInteger(port);
    if (!number)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(port));
    if (*number < 0 || *number > 65535)
        throw ERangeError();
    return static_cast<quint16>(*number);
}

struct HostLookup {
    int error = 0;
    in_addr address{};
};

HostLookup resolveHost(const QString& host)
{
    const QByteArray name = host.toLocal8Bit();
    HostLookup result;
    if (::inet_aton(name.constData(), &result.address) != 0)
        return result;
    addrinfo hints{};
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

}  // namespace

TUDPClient::TUDPClient(QObject* parent) : QObject(parent) {}

TUDPClient::~TUDPClient()
{
    // Nothing may reach the owner's handlers while it tears us down.
    OnData = nullptr;
    OnError = nullptr;
    Close();
}

void TUDPClient::Open()
{
    if (isOpen())
        return;
    const quint16 port = resolvePort(Port);
    const HostLookup host = resolveHost(Host);
    if (host.error != 0) {
        raiseError(host.error);
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        raiseSocketError(errno);
        return;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr = host.address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        const int failure = errno;
        ::close(fd);
        raiseSocketError(failure);
        return;
    }
    socket_ = fd;
    watchSocket();
}

void TUDPClient::watchSocket()
{
    notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
    QSocketNotifier* source = notifier_;
    connect(notifier_, &QSocketNotifier::activated, this, [this, source] { onReadable(source); });
}

void TUDPClient::Send(std::string_view bytes)
{
    if (!isOpen()) {
        raiseError(Winsock::WSAENOTSOCK);
        return;
    }
    for (int attempt = 0; attempt < sendAttempts; ++attempt) {
        if (::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) >= 0)
            return;
        if (!wouldBlock(errno) && errno != EINTR) {
            raiseSocketError(errno);
            return;
        }
    }
}

int TUDPClient::Read(char* buffer, int size)
{
    if (!isOpen()) {
        raiseError(Winsock::WSAENOTSOCK);
        return 0;
    }
    const auto capacity = static_cast<size_t>(size > 0 ? size : 0);
    ssize_t length = 0;
    do {
        // MSG_TRUNC makes recv return the datagram's full length.
        length = ::recv(socket_, buffer, capacity, MSG_TRUNC);
    } while (length < 0 && errno == EINTR);
    const int failure = errno;
    rearmAfterRead();
    if (length < 0) {
        if (!wouldBlock(failure))
            raiseSocketError(failure);
        return 0;
    }
    if (static_cast<size_t>(length) > capacity) {
        raiseError(Winsock::WSAEMSGSIZE);
        return 0;
    }
    return static_cast<int>(length);
}

void TUDPClient::Close()
{
    if (!isOpen())
        return;
    releaseNotifier();
    int failure = 0;
    // ENOTCONN only says that the socket had no peer to shut down towards.
    if (::shutdown(socket_, SHUT_WR) != 0 && errno != ENOTCONN)
        failure = errno;
    const int discardFailure = discardWaitingDatagrams();
    if (failure == 0)
        failure = discardFailure;
    if (::close(socket_) != 0 && failure == 0)
        failure = errno;
    socket_ = -1;
    if (failure != 0)
        raiseSocketError(failure);
}

void TUDPClient::releaseNotifier()
{
    notifier_->setEnabled(false);
    // Inside a notification the notifier is still delivering its signal.
    if (notificationDepth_ > 0)
        notifier_->deleteLater();
    else
        delete notifier_;
    notifier_ = nullptr;
}

int TUDPClient::discardWaitingDatagrams()
{
    for (int discarded = 0; discarded < maxDiscardedDatagrams; ++discarded) {
        if (::recv(socket_, nullptr, 0, MSG_DONTWAIT | MSG_TRUNC) >= 0)
            continue;
        if (wouldBlock(errno))
            return 0;
        // A pending ICMP error is consumed like a datagram.
        if (errno != EINTR && errno != ECONNREFUSED)
            return errno;
    }
    return 0;
}

// The notifier stays off while OnData runs and comes back only once the
// handler has read, as Winsock re-enables its read notice at recv: a handler
// that leaves the datagram waiting does not make the event loop spin.
void TUDPClient::onReadable(QSocketNotifier* source)
{
    if (source != notifier_)
        return;  // closed (and maybe reopened) since this notice was queued
    notifier_->setEnabled(false);
    readDuringNotification_ = false;
    QPointer<TUDPClient> alive(this);
    ++notificationDepth_;
    ErrorReport::guard([this] {
        if (OnData)
            OnData();
    });
    if (!alive)
        return;
    --notificationDepth_;
    if (notifier_ == source && readDuringNotification_)
        notifier_->setEnabled(true);
}

void TUDPClient::rearmAfterRead()
{
    if (notificationDepth_ > 0)
        readDuringNotification_ = true;
    else if (notifier_ != nullptr)
        notifier_->setEnabled(true);
}

void TUDPClient::raiseError(int error)
{
    if (OnError)
        OnError(error, Winsock::errorText(error));
}

void TUDPClient::raiseSocketError(int errnoValue)
{
    raiseError(datagramError(errnoValue));
}
