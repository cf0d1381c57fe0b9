// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// When a timer of a given interval should expire so that its ticks land just after whole
// multiples of the interval on the wall clock (whole seconds at 1000 ms), and whether an expiry
// is such a tick. It is plain arithmetic on wall-clock readings in microseconds since the epoch:
// it reads no clock and arms no timer, so every phase, step and slew can be driven exactly.
// Readings finer than the timer's milliseconds let each wait be aimed at the boundary itself:
// from a reading in whole milliseconds the wait would have to allow for the part of a millisecond
// the reading leaves out, and the tick would land that much later on average.
//
// Timers, Qt's among them, count on the monotonic clock. Time synchronisation slews it along with
// the wall clock, but the wall clock alone is stepped: when it is set, by a time-sync step, and on
// resume from suspend. So the timer is armed for one wait at a time, aimed afresh from a
// wall-clock reading each time, at the boundary itself with the wait rounded up to the timer's
// whole milliseconds (the timer alone never ends it before the boundary), and each expiry is
// checked against the wall clock before it counts as a tick:
// - an expiry in the interval just before the boundary it aimed at (a clock stepped back by less
//   than an interval) is no tick: the wait is aimed again at that boundary, so two ticks never
//   share an interval of the wall clock;
// - an expiry at or past its boundary is a tick (the clock stepped forward gives one tick at once,
//   then the ticks are back on the boundaries);
// - an expiry more than an interval before its boundary means the clock was stepped back past
//   the last tick: that is a tick too, at once, rather than a wait as long as the step.
// What a tick does is not its business: runtime/qt/WallClockTimer arms a Qt timer by it and runs
// the tick's handler. Needing no toolkit, it is part of the Qt-free runtime library.

#include <cstdint>

namespace velmora::runtime {

class TickSchedule {
public:
    // The longest wait the timer takes at once. A longer one ends at least an interval after the
    // last boundary, within the interval before the one aimed at, so it is aimed again from there.
    static constexpr std::int64_t kLongestWaitMs = 0x7fffffff;

    // Starts the ticks of `intervalMs` (greater than 0) at wall time `nowUs`: the first tick is
    // aimed at the boundary nearest to one interval from now, so the first wait is about one
    // interval (half to one and a half of it).
    void start(int intervalMs, std::int64_t nowUs);

    // The timer expired at wall time `nowUs`: whether that is a tick. After a tick the next
    // boundary is aimed at; otherwise the same one is, again.
    bool expired(std::int64_t nowUs);

    // How many milliseconds to arm the timer for at wall time `nowUs` to land on, or just after,
    // the boundary aimed at: never negative, and never longer than kLongestWaitMs.
    std::int64_t waitFrom(std::int64_t nowUs) const;

private:
    // In microseconds.
    std::int64_t interval_ = 1000;
    // The boundary aimed at, as a count of intervals since the epoch.
    std::int64_t target_ = 0;
};

}  // namespace velmora::runtime
