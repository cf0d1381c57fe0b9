// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/TickSchedule.h"

#include <algorithm>
#include <cstdint>

namespace velmora::runtime {

namespace {

constexpr std::int64_t kMicrosecondsPerMs = 1000;

// The count of whole intervals from the epoch to `us`, rounded down also before 1970.
std::int64_t intervalsBefore(std::int64_t us, std::int64_t interval) {
    const std::int64_t quotient = us / interval;
    return (us % interval < 0) ? quotient - 1 : quotient;
}

}  // namespace

void TickSchedule::start(int intervalMs, std::int64_t nowUs) {
    interval_ = std::max<std::int64_t>(intervalMs, 1) * kMicrosecondsPerMs;
    target_ = intervalsBefore(nowUs + interval_ + interval_ / 2, interval_);
}

bool TickSchedule::expired(std::int64_t nowUs) {
    const std::int64_t reached = intervalsBefore(nowUs, interval_);
    // Early by less than an interval: the boundary is still to come.
    if (reached == target_ - 1) {
        return false;
    }
    target_ = reached + 1;
    return true;
}

}  // namespace velmora::runtime
