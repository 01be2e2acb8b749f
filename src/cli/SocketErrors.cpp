/*
 * Maps a datagram socket's errno to Winsock, treating refusal separately.
 */
#include "cli/SocketErrors.h"

#include "platform/WinsockErrors.h"

#include <cerrno>

int datagramError(int errnoValue)
{
    return errnoValue == ECONNREFUSED ? Winsock::WSAECONNRESET : Winsock::fromErrno(errnoValue);
}
