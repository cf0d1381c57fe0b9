// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// When a timer of a given interval should expire so that its ticks land on whole multiples of
// the interval on the wall clock (whole seconds at 1000 ms), and whether an expiry is such a tick.
// It is plain arithmetic on wall-clock readings in microseconds since the epoch: it reads no clock
// and arms no timer, so every phase, step and slew can be driven exactly.
//
// The wall clock is stepped: when it is set, by a time-sync step, and on resume from suspend. So
// the timer is armed for one boundary at a time, aimed afresh at each expiry, and each expiry is
// checked against a fresh wall-clock reading before it counts as a tick:
// - an expiry in the interval just before the boundary it aimed at (a clock stepped back by less
//   than an interval) is no tick: the same boundary is aimed at again, so two ticks never share an
//   interval of the wall clock;
// - an expiry at or past its boundary is a tick (the clock stepped forward gives one tick at once,
//   then the ticks are back on the boundaries);
// - an expiry more than an interval before its boundary means the clock was stepped back past
//   the last tick: that is a tick too, at once, rather than a wait as long as the step.
// What a tick does is not its business: runtime/qt/WallClockTimer arms a timer by it and runs the
// tick's handler. Needing no toolkit, it is part of the Qt-free runtime library.

#include <cstdint>

namespace velmora::runtime {

class TickSchedule {
public:
    // Starts the ticks of `intervalMs` (greater than 0) at wall time `nowUs`: the first tick is
    // aimed at the boundary nearest to one interval from now, so the first wait is about one
    // interval (half to one and a half of it).
    void start(int intervalMs, std::int64_t nowUs);

    // The timer expired at wall time `nowUs`: whether that is a tick. After a tick the next
    // boundary is aimed at; otherwise the same one is, again.
    bool expired(std::int64_t nowUs);

    // The boundary aimed at, as a wall time in microseconds since the epoch: when the timer
    // should expire.
    std::int64_t boundaryUs() const { return target_ * interval_; }

private:
    // In microseconds.
    std::int64_t interval_ = 1000;
    // The boundary aimed at, as a count of intervals since the epoch.
    std::int64_t target_ = 0;
};

}  // namespace velmora::runtime
