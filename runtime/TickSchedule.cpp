#include "runtime/TickSchedule.h"

#include <algorithm>

namespace velmora::runtime {

namespace {

// The count of whole intervals from the epoch to `ms`, rounded down also before 1970.
std::int64_t intervalsBefore(std::int64_t ms, std::int64_t interval) {
    const std::int64_t quotient = ms / interval;
    return (ms % interval < 0) ? quotient - 1 : quotient;
}

}  // namespace

void TickSchedule::start(int intervalMs, std::int64_t nowMs) {
    interval_ = std::max(intervalMs, 1);
    target_ = intervalsBefore(nowMs + interval_ + interval_ / 2, interval_);
}

bool TickSchedule::expired(std::int64_t nowMs) {
    const std::int64_t reached = intervalsBefore(nowMs, interval_);
    // Early by less than an interval: the boundary is still to come.
    if (reached == target_ - 1) {
        return false;
    }
    target_ = reached + 1;
    return true;
}

std::int64_t TickSchedule::waitFrom(std::int64_t nowMs) {
    const std::int64_t wait = std::max<std::int64_t>(target_ * interval_ + kLatenessMs - nowMs, 0);
    return std::min(wait, kLongestWaitMs);
}

}  // namespace velmora::runtime
