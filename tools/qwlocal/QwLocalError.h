#pragma once

#include <stdexcept>
#include <string>

namespace qwlocal {

// Everything that keeps the local server from starting or its players from
// joining; the message is one line meant for the user.
class QwLocalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qwlocal
