// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A timer whose ticks land just after whole multiples of its interval on the wall clock (whole
// seconds at 1000 ms), as TickSchedule reckons them, and which runs the tick handler it was made
// with at each of them. It arms itself single-shot for one wait at a time, from a fresh
// wall-clock reading; an expiry that TickSchedule finds is no tick only aims the wait again.
// At a tick it first arms itself for the next one, then raises its own `ticked` signal, to which it
// connected its own handler, run under the runtime's guard (Handlers.h), before anyone else could.
// So a tick that fails leaves the timer armed and one that stops the timer leaves it stopped,
// whatever else is connected to it and whenever. QTimer's `timeout` is never raised: Qt keeps
// that signal to QTimer itself, and this timer's expiries are not all ticks.
//
// A timerfd on CLOCK_REALTIME with TFD_TIMER_CANCEL_ON_SET would learn of a step at once rather
// than at the next expiry, but the tests of the real program move the wall clock with libfaketime
// (an offset from the real clock in a file read afresh), and libfaketime (0.9.10 on Debian 12 and
// 13, 0.9.12 on testing) translates a timerfd's absolute expiry only when it is set: a later move
// of the faked clock neither moves the expiry nor cancels the timer, and timerfd_gettime goes on
// counting down to the translated expiry (tst_faketimetimerfd). So that path could not be tested
// the way the program runs. A step is caught within a tick here.

#include <QTimer>
#include <cstdint>
#include <functional>

#include "runtime/TickSchedule.h"

namespace velmora::runtime::qt {

class WallClockTimer final : public QTimer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WallClockTimer)

public:
    using TickHandler = std::function<void()>;
    // Microseconds since the epoch on the wall clock.
    using WallClock = std::function<std::int64_t()>;
    static std::int64_t systemWallClock();

    // Stopped until startTicking; `clock` is the wall clock the ticks follow.
    explicit WallClockTimer(TickHandler tick, QObject* parent = nullptr,
                            WallClock clock = systemWallClock);

    // Ticks every `intervalMs` (greater than 0) from now on, the first about one interval from
    // now. QTimer::stop stops the ticks.
    void startTicking(int intervalMs);

signals:
    // A tick: the wall clock has just passed a whole interval. Emitting it runs the tick handler
    // as an expiry would, without a wait.
    void ticked();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void arm();

    WallClock clock_;
    TickSchedule schedule_;
};

}  // namespace velmora::runtime::qt
