// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A timer whose ticks land on whole multiples of its interval on the wall clock (whole seconds at
// 1000 ms), as TickSchedule reckons them, and which runs the tick handler it was made with at each
// of them. It waits on a timerfd of the wall clock, armed for one boundary at a time with an
// absolute expiry, so the kernel ends the wait at the boundary to the microsecond; Qt's own timers
// count whole milliseconds and round the wait up. Measured by the benchmarks' repaints phase at
// commit fae963d (docs/benchmarks.md and docs/releases/debian-13/), the new second reached the X
// server a median 1.55 ms after the wall clock's second on Debian 12 (xclock 1.06 ms in the same
// run) and 1.32 ms on Debian 13 (xclock 1.16 ms).
// The event loop watches the timerfd like any other descriptor (a QSocketNotifier). Each expiry
// is checked against a fresh wall-clock reading; one that TickSchedule finds is no tick only aims
// the wait again. At a tick the timer first arms itself for the next one, then raises its own
// `ticked` signal, to which it connected its own handler, run under the runtime's guard
// (Handlers.h), before anyone else could. So a tick that fails leaves the timer armed and one that
// stops the timer leaves it stopped, whatever else is connected to it and whenever.
//
// A step of the wall clock: the kernel moves an absolute expiry with the clock, and with
// TFD_TIMER_CANCEL_ON_SET it also wakes the wait at once when the clock is set, so a clock set back
// by an hour is noticed at once rather than an hour later (tests/vm/real-kernel.sh sets a real
// kernel's clock); the fresh reading then decides as at any expiry. A set that falls between an
// expiry's reading and the arming that follows it is told by the arming instead, which arms the
// timer and answers ECANCELED: the wait is then ended at once, to the same effect
// (tst_wallclocktimer's aClockSetWhileArmingEndsTheWaitAtOnce). The tests of the real program move
// the wall clock with libfaketime instead (an offset from the real clock in a file read afresh),
// and libfaketime (0.9.10 on Debian 12 and 13, 0.9.12 on testing) translates an absolute expiry
// into the real clock when it is set, while a later move of the faked clock neither moves the
// expiry nor cancels the wait (tst_faketimetimerfd). Armed afresh at every expiry, the wait is
// moved there by the faked clock as a Qt timer's was, and a faked step is caught within a tick
// (e2e_clock_changes); no faked clock shows the cancel on a real step.

#include <QObject>
#include <cstdint>
#include <functional>

#include "runtime/TickSchedule.h"

class QSocketNotifier;

namespace velmora::runtime::qt {

class WallClockTimer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WallClockTimer)

public:
    using TickHandler = std::function<void()>;
    // Microseconds since the epoch on the wall clock.
    using WallClock = std::function<std::int64_t()>;
    static std::int64_t systemWallClock();

    // Stopped until startTicking; `clock` is the wall clock the ticks follow. Throws a Failure
    // when the system gives no timer.
    explicit WallClockTimer(TickHandler tick, QObject* parent = nullptr,
                            WallClock clock = systemWallClock);
    ~WallClockTimer() override;

    // Ticks every `intervalMs` (greater than 0) from now on, the first about one interval from
    // now.
    void startTicking(int intervalMs);
    void stop();
    bool isActive() const { return active_; }
    // While active: the wall-clock time, in microseconds since the epoch, that the wait is aimed
    // at. A set of the clock ends the wait sooner.
    std::int64_t armedFor() const { return armedFor_; }

signals:
    // A tick: the wall clock has just passed a whole interval. Emitting it runs the tick handler
    // as an expiry would, without a wait.
    void ticked();

private:
    void expire();
    void arm();

    WallClock clock_;
    TickSchedule schedule_;
    int fd_ = -1;
    QSocketNotifier* expiries_ = nullptr;
    bool active_ = false;
    std::int64_t armedFor_ = 0;
};

}  // namespace velmora::runtime::qt
