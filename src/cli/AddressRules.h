// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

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

}  // namespace AddressRules
