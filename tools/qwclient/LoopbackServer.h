// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <netinet/in.h>

#include <string>

namespace qwclient {

// HOST[:PORT] of a connect command (the game's port 27500 when none is
// given), looked up as IPv4; throws ClientError when it cannot be, or when
// it lies outside 127.0.0.0/8: the stand-in speaks to this machine only.
sockaddr_in loopbackServer(const std::string& hostPort);

}  // namespace qwclient
