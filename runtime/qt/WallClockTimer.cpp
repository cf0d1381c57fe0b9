// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/WallClockTimer.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "runtime/Arithmetic.h"
#include "runtime/Failure.h"
#include "runtime/qt/Handlers.h"

namespace velmora::runtime::qt {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int64_t kNanosecondsPerMicrosecond = 1000;

[[noreturn]] void failSystemCall(const char* operation) {
    throw Failure(FailureKind::InvalidOperation,
                  std::string(operation) + " (" + std::strerror(errno) + ")");
}

// `us` microseconds since the epoch as a timespec, its nanoseconds never negative, also before
// 1970. Where time_t has 32 bits (Debian's i386 and armhf), a time past 2038-01-19 03:14:07 UTC
// fails rather than wrapping to one long past, at which the timer would fire without pause (the
// conversion's rows in tst_arithmetic, on a 32-bit integer).
timespec fromMicroseconds(std::int64_t us) {
    std::int64_t seconds = us / kMicrosecondsPerSecond;
    std::int64_t rest = us % kMicrosecondsPerSecond;
    if (rest < 0) {
        --seconds;
        rest += kMicrosecondsPerSecond;
    }
    timespec t{};
    t.tv_sec =
        toInteger<time_t>(seconds, "arming the timer past the last time the system can hold");
    t.tv_nsec = static_cast<long>(rest * kNanosecondsPerMicrosecond);
    return t;
}

// Arms the timerfd `fd` for the absolute wall-clock `expiry`, to be cancelled by a set of the wall
// clock. False when the kernel armed it but answered that the clock was set since the descriptor
// was last read (ECANCELED, timerfd_create(2)).
// itimerspec: as CLOCK_REALTIME in the constructor below.
bool armAbsolute(int fd, const itimerspec& expiry) {  // NOLINT(misc-include-cleaner)
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0) {
        return true;
    }
    if (errno != ECANCELED) {
        failSystemCall("arming the timer");
    }
    return false;
}

}  // namespace

std::int64_t WallClockTimer::systemWallClock() {
    // Qt reads the wall clock to the millisecond only; the ticks are aimed finer than that.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

WallClockTimer::WallClockTimer(TickHandler tick, QObject* parent, WallClock clock)
    : QObject(parent),
      clock_(std::move(clock)),
      // glibc declares CLOCK_REALTIME and itimerspec in its own bits/ headers, which the include
      // check maps to no public one; <sys/timerfd.h> and <ctime> provide them.
      // NOLINTNEXTLINE(misc-include-cleaner)
      fd_(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0) {
        failSystemCall("making the timer");
    }
    expiries_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    expiries_->setEnabled(false);
    connect(expiries_, &QSocketNotifier::activated, this, [this] {
        // Arming is a system call that can fail; the failure is reported as a tick's would be.
        runHandler([this] { expire(); });
    });
    connect(this, &WallClockTimer::ticked, this, [tick = std::move(tick)] { runHandler(tick); });
}

WallClockTimer::~WallClockTimer() {
    // The notifier stops watching before the descriptor goes.
    delete expiries_;
    ::close(fd_);
}

void WallClockTimer::startTicking(int intervalMs) {
    schedule_.start(intervalMs, clock_());
    arm();
}

void WallClockTimer::stop() {
    const itimerspec disarmed{};  // NOLINT(misc-include-cleaner): as CLOCK_REALTIME above
    if (timerfd_settime(fd_, 0, &disarmed, nullptr) != 0) {
        failSystemCall("stopping the timer");
    }
    expiries_->setEnabled(false);
    active_ = false;
}

void WallClockTimer::arm() {
    armedFor_ = schedule_.boundaryUs();
    itimerspec expiry{};  // NOLINT(misc-include-cleaner): as CLOCK_REALTIME above
    expiry.it_value = fromMicroseconds(armedFor_);
    // A zero expiry would disarm the timer rather than aim it at the epoch.
    if (expiry.it_value.tv_sec == 0 && expiry.it_value.tv_nsec == 0) {
        expiry.it_value.tv_nsec = 1;
    }
    if (!armAbsolute(fd_, expiry)) {
        // The wall clock was set since the last read: the timer is armed all the same, but for a
        // boundary reckoned from a reading the step has made stale (an hour away, if the clock went
        // back an hour), and this answer is the only word of the step, as it used up the wake-up
        // the wait would have had. So the wait ends at once instead, and the expiry's fresh reading
        // aims it again. An expiry already past fires whatever a further step answers.
        expiry.it_value = timespec{0, 1};
        armAbsolute(fd_, expiry);
    }
    expiries_->setEnabled(true);
    active_ = true;
}

void WallClockTimer::expire() {
    // Reading ends the descriptor's readiness. Whatever it says (an expiry, a clock that was set,
    // or nothing, when a test delivers the expiry itself), the wall clock decides.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &expirations, sizeof expirations);
    const bool tick = schedule_.expired(clock_());
    arm();
    if (tick) {
        emit ticked();
    }
}

}  // namespace velmora::runtime::qt
