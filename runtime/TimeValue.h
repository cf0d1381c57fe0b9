// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A time of day with no date part, to whole seconds. It is what the clock shows: composed from
// hours, minutes and seconds, or read as the present time, and turned into text by the runtime.

#include <optional>
#include <string>

namespace velmora::runtime {

class TimeValue {
public:
    static constexpr int kSecondsPerDay = 24 * 60 * 60;

    constexpr TimeValue() = default;

    // `secondsOfDay` must lie in [0, kSecondsPerDay); the runtime's composition checks that.
    static constexpr TimeValue fromSecondsOfDay(int secondsOfDay) {
        return TimeValue(secondsOfDay);
    }

    // Hours 0-23, minutes 0-59 and seconds 0-59; nothing for anything else, rather than a time
    // that wraps into the next hour or day.
    static constexpr std::optional<TimeValue> fromParts(int hours, int minutes, int seconds) {
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
            return std::nullopt;
        }
        return TimeValue(hours * 3600 + minutes * 60 + seconds);
    }

    constexpr int secondsOfDay() const { return secondsOfDay_; }
    constexpr int hours() const { return secondsOfDay_ / 3600; }
    constexpr int minutes() const { return secondsOfDay_ / 60 % 60; }
    constexpr int seconds() const { return secondsOfDay_ % 60; }

    friend constexpr bool operator==(TimeValue, TimeValue) = default;

private:
    constexpr explicit TimeValue(int secondsOfDay) : secondsOfDay_(secondsOfDay) {}

    int secondsOfDay_ = 0;
};

// The composition every implementation of the time services shares: fromParts, failing with
// FailureKind::InvalidOperation for a time outside the day.
TimeValue composeTimeOfDay(int hours, int minutes, int seconds);

// "HH:MM:SS" on the 24-hour clock, for output that must not depend on the locale (the tests' and
// the documentation's readings).
std::string twentyFourHourText(TimeValue time);

}  // namespace velmora::runtime
