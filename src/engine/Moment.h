// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <chrono>

namespace engine {

using SteadyClock = std::chrono::steady_clock;
// The clock the kernel stamps datagrams with (CLOCK_REALTIME).
using WallClock = std::chrono::system_clock;

// A moment on both clocks: deadlines and timeouts run on the steady clock,
// round trips are measured on the wall clock, where the kernel's send and
// receive times are.
struct Moment {
    SteadyClock::time_point steady;
    WallClock::time_point wall;

    static Moment now() { return {SteadyClock::now(), WallClock::now()}; }

    // When a datagram stamped by the kernel at `stamp` arrived, seen from
    // this moment: on the steady clock, as long before this moment as the
    // stamp is before its wall time (never after it).
    Moment arrivalOf(WallClock::time_point stamp) const
    {
        const auto age = std::max(WallClock::duration::zero(), wall - stamp);
        return {steady - std::chrono::duration_cast<SteadyClock::duration>(age), stamp};
    }
};

}  // namespace engine
