#pragma once

// A time of day with no date part, to whole seconds. It is what the clock shows: composed from
// hours, minutes and seconds, or read as the present time, and turned into text by the runtime.

namespace velmora::runtime {

class TimeValue {
public:
    static constexpr int kSecondsPerDay = 24 * 60 * 60;

    constexpr TimeValue() = default;

    // `secondsOfDay` must lie in [0, kSecondsPerDay); the runtime's composition checks that.
    static constexpr TimeValue fromSecondsOfDay(int secondsOfDay) {
        return TimeValue(secondsOfDay);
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

}  // namespace velmora::runtime
