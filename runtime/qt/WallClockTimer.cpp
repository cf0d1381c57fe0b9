// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/WallClockTimer.h"

#include <QTimerEvent>
#include <chrono>
#include <cstdint>
#include <utility>

#include "runtime/qt/Handlers.h"

namespace velmora::runtime::qt {

std::int64_t WallClockTimer::systemWallClock() {
    // Qt reads the wall clock to the millisecond only; the ticks are aimed finer than that.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WallClockTimer::WallClockTimer(TickHandler tick, QObject* parent, WallClock clock)
    : QTimer(parent), clock_(std::move(clock)) {
    // Each wait is aimed at a whole interval of the wall clock, to the millisecond; a coarse timer
    // may fire up to 5 % early or late and land before the boundary it was aimed at.
    setTimerType(Qt::PreciseTimer);
    setSingleShot(true);
    connect(this, &WallClockTimer::ticked, this, [tick = std::move(tick)] { runHandler(tick); });
}

void WallClockTimer::startTicking(int intervalMs) {
    schedule_.start(intervalMs, clock_());
    arm();
}

void WallClockTimer::arm() {
    start(static_cast<int>(schedule_.waitFrom(clock_())));
}

void WallClockTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    const bool tick = schedule_.expired(clock_());
    arm();
    if (tick) {
        emit ticked();
    }
}

}  // namespace velmora::runtime::qt
