#pragma once

// The Winsock number for an errno of a datagram socket. Winsock reports an
// ICMP port unreachable as a reset connection, where Linux says the
// connection was refused; the rest maps as for any socket call.
int datagramError(int errnoValue);
