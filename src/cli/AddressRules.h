// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <netinet/in.h>

#include <optional>

// The command line's rules on top of the window's address rules: what
// the window would look up or send, but a script is better told about.
namespace AddressRules {

// Why an address (already trimmed, core/ListedAddresses.h) is refused before the window's rules
// see it: an IPv6 literal, or a space inside (the resolver would read only
// the text before it). Nothing for the others.
std::optional<QString> refusal(const QString& address);

// Port 0 reaches no server.
std::optional<QString> portRefusal(quint16 port);

// Whether a resolved address can be a server's, by the engine's rule
// (isServerEndpoint): not 0.0.0.0/8, not multicast (224.0.0.0/4), not the
// broadcast address 255.255.255.255.
bool isServerAddress(in_addr address);

}  // namespace AddressRules
