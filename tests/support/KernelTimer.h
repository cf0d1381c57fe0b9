// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// What the kernel has armed on a WallClockTimer's timerfd, asked with timerfd_gettime, so that a
// test sees the system's timer rather than the class's own account of it (armedFor, isActive),
// which would hold with no timerfd_settime call at all.

#include <sys/timerfd.h>

#include <QSocketNotifier>
#include <QString>
#include <QTest>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "runtime/qt/WallClockTimer.h"

namespace velmora::testing {

// The wall time the kernel ends the timer's wait at, in microseconds since the epoch: the kernel
// answers with the time left, so the expiry lies between the wall clock read just before the
// question plus that time and the wall clock read just after it plus that time. A loaded machine
// widens the range; it never moves it off the expiry. Both ends are 0 when the timer is disarmed,
// -1 when it has no descriptor to ask.
struct KernelExpiry {
    std::int64_t earliest = -1;
    std::int64_t latest = -1;

    bool contains(std::int64_t us) const { return earliest <= us && us <= latest; }
};

inline KernelExpiry kernelArmedFor(const runtime::qt::WallClockTimer& timer) {
    // The timer's only notifier watches its timerfd.
    const auto* expiries = timer.findChild<QSocketNotifier*>();
    if (expiries == nullptr) {
        return {};
    }
    itimerspec left{};  // NOLINT(misc-include-cleaner): <sys/timerfd.h> and <ctime> provide it
    const std::int64_t before = runtime::qt::WallClockTimer::systemWallClock();
    if (timerfd_gettime(static_cast<int>(expiries->socket()), &left) != 0) {
        return {};
    }
    const std::int64_t after = runtime::qt::WallClockTimer::systemWallClock();
    if (left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0) {
        return {0, 0};
    }
    const std::int64_t leftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::seconds(left.it_value.tv_sec) +
                                    std::chrono::nanoseconds(left.it_value.tv_nsec))
                                    .count();
    // Readings are whole microseconds, cut short: the later one may be up to one behind.
    return {before + leftNs / 1000, after + 1 + (leftNs + 999) / 1000};
}

// Where the kernel's expiry lies, for a failure message.
inline QString describe(const KernelExpiry& armed, std::int64_t expectedUs) {
    if (armed.latest <= 0) {
        return armed.latest == 0 ? QStringLiteral("the kernel has the timer disarmed")
                                 : QStringLiteral("the timer's descriptor could not be asked");
    }
    return QStringLiteral("the kernel has it armed %1 to %2 us from the expected time")
        .arg(armed.earliest - expectedUs)
        .arg(armed.latest - expectedUs);
}

}  // namespace velmora::testing

// The kernel has `timer` armed for the wall time `expectedUs`, and the timer says so too.
#define VERIFY_KERNEL_ARMED_FOR(timer, expectedUs)                             \
    do {                                                                       \
        const auto armed = ::velmora::testing::kernelArmedFor(timer);          \
        QVERIFY2(armed.contains(expectedUs),                                   \
                 qPrintable(::velmora::testing::describe(armed, expectedUs))); \
        QCOMPARE((timer).armedFor(), (expectedUs));                            \
    } while (false)
