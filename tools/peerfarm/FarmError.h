// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>

namespace peerfarm {

// A bad command line or a socket the farm cannot have; one line for the user.
class FarmError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace peerfarm
