#pragma once

// Keeps a QTimer's expiries just after whole multiples of its interval on the wall clock (whole
// seconds at 1000 ms), as TickSchedule reckons them. The timer is armed single-shot and precise
// for one wait at a time, from a fresh wall-clock reading; an expiry that TickSchedule finds is no
// tick is swallowed before the timer sees it and the wait is aimed again, so the timer's timeout
// signal, and whatever is connected to it, is raised only for ticks.
//
// A timerfd on CLOCK_REALTIME with TFD_TIMER_CANCEL_ON_SET would learn of a step at once rather
// than at the next expiry, but the tests of the real program move the wall clock with libfaketime,
// which shifts a timerfd's time only when it is set: a later move neither moves nor cancels it,
// so that path could not be tested the way the program runs. A step is caught within a tick here.

#include <QObject>
#include <cstdint>
#include <functional>

#include "runtime/qt/TickSchedule.h"

class QTimer;

namespace velmora::runtime::qt {

class WallClockTimer final : public QObject {
public:
    // Milliseconds since the epoch on the wall clock.
    using WallClock = std::function<std::int64_t()>;
    static std::int64_t systemWallClock();

    // Watches `timer` from now on. The re-arming after a tick is connected to the timeout signal
    // here, before the timer's owner connects its tick, so a tick that fails leaves the timer
    // armed all the same.
    explicit WallClockTimer(QTimer& timer, WallClock clock = systemWallClock);

    // Ticks every `intervalMs` (greater than 0) from now on, the first about one interval from
    // now.
    void start(int intervalMs);
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arm();

    QTimer& timer_;
    WallClock clock_;
    TickSchedule schedule_;
    // An expiry was let through as a tick; the timer is armed again once it has stopped itself.
    bool armAfterTick_ = false;
};

}  // namespace velmora::runtime::qt
