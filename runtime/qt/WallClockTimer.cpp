#include "runtime/qt/WallClockTimer.h"

#include <QDateTime>
#include <QTimer>
#include <QTimerEvent>
#include <utility>

namespace velmora::runtime::qt {

std::int64_t WallClockTimer::systemWallClock() {
    return QDateTime::currentMSecsSinceEpoch();
}

WallClockTimer::WallClockTimer(QTimer& timer, WallClock clock)
    : timer_(timer), clock_(std::move(clock)) {
    timer_.installEventFilter(this);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (armAfterTick_) {
            armAfterTick_ = false;
            arm();
        }
    });
}

void WallClockTimer::start(int intervalMs) {
    // A coarse timer may fire several milliseconds early or late; each wait is aimed to the
    // millisecond.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    armAfterTick_ = false;
    schedule_.start(intervalMs, clock_());
    arm();
}

void WallClockTimer::stop() {
    armAfterTick_ = false;
    timer_.stop();
}

void WallClockTimer::arm() {
    timer_.start(static_cast<int>(schedule_.waitFrom(clock_())));
}

bool WallClockTimer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &timer_ || event->type() != QEvent::Timer ||
        static_cast<QTimerEvent*>(event)->timerId() != timer_.timerId()) {
        return false;
    }
    if (schedule_.expired(clock_())) {
        // The timer stops itself and raises its timeout, which arms it again.
        armAfterTick_ = true;
        return false;
    }
    arm();
    return true;
}

}  // namespace velmora::runtime::qt
