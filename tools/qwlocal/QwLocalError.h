// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "udppeer/UdpPeer.h"

#include <stdexcept>
#include <string>

namespace qwlocal {

// Everything that keeps the local server from starting or its players from
// joining; the message is one line meant for the user.
class QwLocalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs a call of the loopback peer with its errors as the tool's own.
template <class Call>
auto asQwLocalError(Call call)
{
    try {
        return call();
    } catch (const udppeer::PeerError& e) {
        throw QwLocalError(e.what());
    }
}

}  // namespace qwlocal
