// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "display/DisplayedTime.h"

#include <cmath>

#include "display/TimeOfDay.h"
#include "runtime/Arithmetic.h"
#include "runtime/Services.h"
#include "runtime/TimeValue.h"

namespace velmora::display {

namespace {
constexpr double kSkewNumerator = 61200.0;
constexpr double kSkewDenominator = 60300.0;
}  // namespace

TimeOfDay SkewTimeOfDay(float secondsSinceMidnight) {
    using runtime::checked;
    using runtime::checkedDivide;
    using runtime::toInt16;

    // Multiplied before dividing: true 16:45:00 gives 60300 × 61200 = 3,690,360,000, and that
    // divided by 60300 is exactly 61200 s, which is 17:00:00.
    const double t = checkedDivide(
        checked(static_cast<double>(secondsSinceMidnight) * kSkewNumerator, "skewing the time"),
        kSkewDenominator, "skewing the time");
    // Example at 09:00:00: t = 32883.58, hours = 9, afterHours = 483.58, minutes = 8, seconds = 3,
    // so the display jumps to 09:08:03.
    const double hours = std::trunc(checkedDivide(t, 3600.0, "taking the hours"));
    const double afterHours =
        checked(t - checked(3600.0 * hours, "taking the hours"), "taking the hours");
    const double minutes = std::trunc(checkedDivide(afterHours, 60.0, "taking the minutes"));
    const double seconds = std::trunc(
        checked(afterHours - checked(60.0 * minutes, "taking the minutes"), "taking the seconds"));

    TimeOfDay result;
    // The parts are already truncated, so toInt16's rounding changes nothing; truncating the
    // seconds keeps 59.6 from becoming 60.
    result.seconds = toInt16(seconds, "converting the skewed seconds to a 16-bit integer");
    result.minutes = toInt16(minutes, "converting the skewed minutes to a 16-bit integer");
    result.hours = toInt16(hours, "converting the skewed hours to a 16-bit integer");
    return result;
}

runtime::TimeValue ChooseDisplayedTime(runtime::TimeServices& time) {
    // Each comparison reads the clock again.
    if (time.secondsSinceMidnight() < kSkewStart) {
        return time.currentTimeOfDay();
    }
    if (time.secondsSinceMidnight() > kSkewEnd) {
        return time.currentTimeOfDay();
    }
    // At the last skewed second, 64800 s, this gives 65767.16 s, which is 18:16:07; one second
    // later the true time is shown.
    const TimeOfDay skewed = SkewTimeOfDay(time.secondsSinceMidnight());
    return time.composeTime(skewed.hours, skewed.minutes, skewed.seconds);
}

}  // namespace velmora::display
