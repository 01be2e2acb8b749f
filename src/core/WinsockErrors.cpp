// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/WinsockErrors.h"

#include <netdb.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace Winsock {

namespace {

// Turns POSIX errno values and getaddrinfo statuses into Winsock numbers, and Winsock numbers into
// English text, by linear search through two constant tables and one switch. A failure normally
// passes through in two steps: fromErrno or fromAddrInfoError picks the number, then errorText
// words it. The resolver path falls back on the errno path when the status only says that a system
// call failed. Nothing here reads errno itself or keeps state, so callers must pass in the value
// they saved.
struct ErrorEntry {
    int number;
    const char* text;
};

// Holds more numbers than the mappings below produce, for instance WSAEPROCLIM and WSASYSNOTREADY,
// so that these can be worded too. Texts must stay within Latin-1, because errorText decodes them
// as such.
constexpr ErrorEntry errorTexts[] = {
    {WSAEINTR, "Interrupted system call"},
    {WSAEBADF, "Bad file number"},
    {WSAEACCES, "Permission denied"},
    {WSAEFAULT, "Bad address"},
    {WSAEINVAL, "Invalid argument"},
    {WSAEMFILE, "Too many open files"},
    {WSAEWOULDBLOCK, "Operation would block"},
    {WSAEINPROGRESS, "Operation now in progress"},
    {WSAEALREADY, "Operation already in progress"},
    {WSAENOTSOCK, "Socket operation on nonsocket"},
    {WSAEDESTADDRREQ, "Destination address required"},
    {WSAEMSGSIZE, "Message too long"},
    {WSAEPROTOTYPE, "Protocol wrong type for socket"},
    {WSAENOPROTOOPT, "Protocol not available"},
    {WSAEPROTONOSUPPORT, "Protocol not supported"},
    {WSAESOCKTNOSUPPORT, "Socket type not supported"},
    {WSAEOPNOTSUPP, "Operation not supported on socket"},
    {WSAEPFNOSUPPORT, "Protocol family not supported"},
    {WSAEAFNOSUPPORT, "Address family not supported by protocol family"},
    {WSAEADDRINUSE, "Address already in use"},
    {WSAEADDRNOTAVAIL, "Can't assign requested address"},
    {WSAENETDOWN, "Network is down"},
    {WSAENETUNREACH, "Network is unreachable"},
    {WSAENETRESET, "Network dropped connection on reset"},
    {WSAECONNABORTED, "Software caused connection abort"},
    {WSAECONNRESET, "Connection reset by peer"},
    {WSAENOBUFS, "No buffer space available"},
    {WSAEISCONN, "Socket is already connected"},
    {WSAENOTCONN, "Socket is not connected"},
    {WSAESHUTDOWN, "Can't send after socket shutdown"},
    {WSAETOOMANYREFS, "Too many references, can't splice"},
    {WSAETIMEDOUT, "Connection timed out"},
    {WSAECONNREFUSED, "Connection refused"},
    {WSAELOOP, "Too many levels of symbolic links"},
    {WSAENAMETOOLONG, "File name too long"},
    {WSAEHOSTDOWN, "Host is down"},
    {WSAEHOSTUNREACH, "No route to host"},
    {WSAENOTEMPTY, "Directory not empty"},
    {WSAEPROCLIM, "Too many processes"},
    {WSAEUSERS, "Too many users"},
    {WSAEDQUOT, "Disc quota exceeded"},
    {WSAESTALE, "Stale NFS file handle"},
    {WSAEREMOTE, "Too many levels of remote in path"},
    {WSASYSNOTREADY, "Network subsystem is unusable"},
    {WSAVERNOTSUPPORTED, "Winsock DLL cannot support this application"},
    {WSANOTINITIALISED, "Winsock not initialized"},
    {WSAEDISCON, "Disconnect"},
    {WSAHOST_NOT_FOUND, "Host not found"},
    {WSATRY_AGAIN, "Non authoritative - host not found"},
    {WSANO_RECOVERY, "Non recoverable error"},
    {WSANO_DATA, "Valid name, no data record of requested type"},
};

// One row of the errno mapping. Several rows may share a number, but a search by errnoValue stops
// at the first match.
struct ErrnoEntry {
    int errnoValue;
    int number;
};

// Linux tells some failures apart that share one number here: EPERM joins EACCES, ENFILE joins
// EMFILE, ENOMEM joins ENOBUFS and EPIPE joins ESHUTDOWN. EAGAIN and EWOULDBLOCK are the same
// value on Linux; the repeated row is harmless in a searched table, whereas repeated case labels
// in a switch would not compile.
constexpr ErrnoEntry errnoNumbers[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {EPIPE, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
    {ENOTEMPTY, WSAENOTEMPTY},
    {EUSERS, WSAEUSERS},
    {EDQUOT, WSAEDQUOT},
    {ESTALE, WSAESTALE},
    {EREMOTE, WSAEREMOTE},
};

}  // namespace

QString errorText(int error)
{
    const auto found = std::find_if(std::begin(errorTexts), std::end(errorTexts),
                                    [error](const ErrorEntry& e) { return e.number == error; });
    // Zero has no row either, so errorText(0) also gives this text; callers must test for success
    // before asking for a text.
    if (found == std::end(errorTexts))
        return QStringLiteral("Not a Winsock error");
    return QString::fromLatin1(found->text);
}

int fromErrno(int errnoValue)
{
    const auto found =
        std::find_if(std::begin(errnoNumbers), std::end(errnoNumbers),
                     [errnoValue](const ErrnoEntry& e) { return e.errnoValue == errnoValue; });
    // EPERM gives 10013, while ENOENT has no row and comes back as 2. Linux errno values lie far
    // below 10004, so an unchanged one cannot be mistaken for a Winsock number. Zero stays zero.
    return found == std::end(errnoNumbers) ? errnoValue : found->number;
}

int fromAddrInfoError(int gaiError, int savedErrno)
{
    // Call this only after a nonzero status: a zero would reach the default and read as a failure.
    // savedErrno counts for EAI_SYSTEM alone, where ETIMEDOUT, for example, becomes 10060.
    switch (gaiError) {
    case EAI_NONAME:
    case EAI_SERVICE: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    // These two mean that the name is known but has no address of the requested family, unlike the
    // unknown name above.
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return WSANO_DATA;
    case EAI_MEMORY: return WSAENOBUFS;
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
    case EAI_SYSTEM: return fromErrno(savedErrno);
    // Takes in EAI_FAIL and any status not listed, so an unfamiliar resolver failure still yields
    // a number that errorText can word.
    default: return WSANO_RECOVERY;
    }
}

}  // namespace Winsock
