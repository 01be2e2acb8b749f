// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <stdexcept>

namespace qwmaster {

// A bad command line or a master that cannot serve; one line for the user.
class MasterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qwmaster
