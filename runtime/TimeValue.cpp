// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/TimeValue.h"

#include <cstdio>
#include <string>

#include "runtime/Failure.h"

namespace velmora::runtime {

// The message repeats the numbers as given, unpadded, so hours 24 with zero minutes and seconds
// read "composing the time 24:0:0".
TimeValue composeTimeOfDay(int hours, int minutes, int seconds) {
    const auto time = TimeValue::fromParts(hours, minutes, seconds);
    if (!time) {
        throw Failure(FailureKind::InvalidOperation, "composing the time " + std::to_string(hours) +
                                                         ":" + std::to_string(minutes) + ":" +
                                                         std::to_string(seconds));
    }
    return *time;
}

std::string twentyFourHourText(TimeValue time) {
    // An in-range time prints eight characters, such as "09:05:03", plus the terminator, well
    // within the sixteen bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hours(), time.minutes(),
                  time.seconds());
    return text;
}

}  // namespace velmora::runtime
