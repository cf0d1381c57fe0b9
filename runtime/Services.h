// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The operations the program takes from its platform. The display rules and the window's handlers
// reach the window, the label, the timer and the clock only through these, so that tests can put a
// scripted fake in place of the toolkit and the system clock. Lengths are in twips (1/1440 inch),
// font sizes in points. Every operation either does what it says or throws runtime::Failure.

#include <cstdint>
#include <string>

#include "runtime/Decimal4.h"
#include "runtime/TimeValue.h"

namespace velmora::runtime {

// The clock and the locale's rendering of a time of day.
class TimeServices {
public:
    virtual ~TimeServices() = default;

    // Seconds since local midnight on the wall clock, fraction included; a fresh reading at every
    // call. On daylight-saving change days this is the time of day the wall clock shows, not the
    // time elapsed since midnight.
    virtual float secondsSinceMidnight() = 0;

    // The present local time of day in whole seconds, the fraction dropped.
    virtual TimeValue currentTimeOfDay() = 0;

    // The time value for hours 0-23, minutes 0-59 and seconds 0-59; anything else fails.
    virtual TimeValue composeTime(std::int16_t hours, std::int16_t minutes,
                                  std::int16_t seconds) = 0;

    // The user's locale's time format with hours, minutes and seconds (and the day-half designator
    // where the locale uses a 12-hour clock), never a date or a time zone. UTF-8.
    virtual std::string timeText(TimeValue time) = 0;

protected:
    TimeServices() = default;
    TimeServices(const TimeServices&) = default;
    TimeServices& operator=(const TimeServices&) = default;
};

// The clock window, its label, the label's font and the timer.
class FormServices {
public:
    virtual ~FormServices() = default;

    // The window's full size, frame and title bar included, as it is now.
    virtual float windowOuterWidth() = 0;
    virtual float windowOuterHeight() = 0;

    // Reading the height gives the height the label has now, after whatever rounding the last
    // write underwent.
    virtual void setLabelHeight(float twips) = 0;
    virtual float labelHeight() = 0;
    virtual void setLabelWidth(float twips) = 0;
    // Relative to the top of the window's client area; may be negative.
    virtual void setLabelTop(float twips) = 0;

    // Plain text, UTF-8. The label redraws with it.
    virtual void setLabelCaption(const std::string& text) = 0;

    // The font takes the size rounded to the nearest ten-thousandth of a point; reading gives
    // that rounded size.
    virtual void setLabelFontSize(float points) = 0;
    virtual Decimal4 labelFontSize() = 0;

    // The timer raises its tick every `milliseconds` from now on, each just after a whole multiple
    // of the interval on the wall clock (whole seconds at 1000), the first about one interval from
    // now; 0 stops it.
    virtual void setTimerInterval(int milliseconds) = 0;

protected:
    FormServices() = default;
    FormServices(const FormServices&) = default;
    FormServices& operator=(const FormServices&) = default;
};

}  // namespace velmora::runtime
