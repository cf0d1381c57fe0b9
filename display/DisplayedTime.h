// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Which time of day the clock shows. From 09:00:00 to 18:00:00 it runs fast by 61200/60300, the
// ratio of 17:00:00 to 16:45:00, reckoned from midnight, so that true 16:45:00 reads 17:00:00;
// outside those hours it shows the true time. The display therefore jumps forward at 09:00 and
// back at 18:00. These rules read the clock only through the runtime's time services and keep no
// state between ticks.

#include "display/TimeOfDay.h"
#include "runtime/Services.h"

namespace velmora::display {

// Seconds since midnight of the skew window's ends, both included.
inline constexpr float kSkewStart = 32400.0F;  // 09:00:00
inline constexpr float kSkewEnd = 64800.0F;    // 18:00:00

// The skewed time of day for a reading of seconds since midnight: the reading times 61200 over
// 60300 (multiplied first, in double precision), split into hours, minutes and seconds by
// truncation. Pure. A step that overflows or goes invalid, or a part outside the 16-bit range,
// throws runtime::Failure; no reading of a real clock gets there.
TimeOfDay SkewTimeOfDay(float secondsSinceMidnight);

// The time value to show at this tick. Each test against the window and the computation takes a
// reading of its own, and outside the window the present time of day is asked for afresh, so the
// result never mixes two readings.
runtime::TimeValue ChooseDisplayedTime(runtime::TimeServices& time);

}  // namespace velmora::display
