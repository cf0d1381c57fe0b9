// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// Prints what the clock shows at given true times of day, by running the display rules the program
// runs on a clock held at each reading. The documentation's plot and table come from here, so they
// cannot drift from the rules.
//
//   velmora_skew_table plot STEP          rows "true_hours displayed_hours lead_minutes", every
//                                         STEP seconds of the day, plus the seconds either side
//                                         of the skew window's ends
//   velmora_skew_table table HH:MM:SS...  a Markdown table of true and displayed times

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/DisplayedTime.h"
#include "runtime/Services.h"

namespace {

using velmora::runtime::TimeValue;

// A clock that reads the same whole second at every sample, and writes times as HH:MM:SS so that
// the output does not depend on the locale.
class HeldClock final : public velmora::runtime::TimeServices {
public:
    explicit HeldClock(int secondsOfDay) : secondsOfDay_(secondsOfDay) {}

    float secondsSinceMidnight() override { return static_cast<float>(secondsOfDay_); }
    TimeValue currentTimeOfDay() override { return TimeValue::fromSecondsOfDay(secondsOfDay_); }

    TimeValue composeTime(std::int16_t hours, std::int16_t minutes, std::int16_t seconds) override {
        return velmora::runtime::composeTimeOfDay(hours, minutes, seconds);
    }

    std::string timeText(TimeValue time) override {
        return velmora::runtime::twentyFourHourText(time);
    }

private:
    int secondsOfDay_;
};

std::string text(int secondsOfDay) {
    return velmora::runtime::twentyFourHourText(TimeValue::fromSecondsOfDay(secondsOfDay));
}

int displayedAt(int secondsOfDay) {
    HeldClock clock(secondsOfDay);
    return velmora::display::ChooseDisplayedTime(clock).secondsOfDay();
}

// "HH:MM:SS" to seconds of the day, or -1 when it is not a time of day.
int parseTime(std::string_view text) {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    char rest = 0;
    const std::string copy(text);
    if (text.size() != 8 ||
        std::sscanf(copy.c_str(), "%2d:%2d:%2d%c", &hours, &minutes, &seconds, &rest) != 3) {
        return -1;
    }
    const auto time = TimeValue::fromParts(hours, minutes, seconds);
    return time ? time->secondsOfDay() : -1;
}

int usage() {
    std::fputs(
        "usage: velmora_skew_table plot STEP_SECONDS\n"
        "       velmora_skew_table table HH:MM:SS...\n",
        stderr);
    return 2;
}

int plot(std::string_view stepText) {
    const int step = std::atoi(std::string(stepText).c_str());
    if (step < 1 || step > 3600 || std::to_string(step) != stepText) {
        std::fprintf(stderr, "velmora_skew_table: step must be 1 to 3600 seconds, not '%s'\n",
                     std::string(stepText).c_str());
        return 2;
    }
    // The seconds either side of each end of the window, so that the jumps are drawn where they
    // happen whatever the step.
    std::set<int> seconds = {32399, 32400, 64800, 64801, 86399};
    for (int second = 0; second < TimeValue::kSecondsPerDay; second += step) {
        seconds.insert(second);
    }
    std::puts("# true_hours displayed_hours lead_minutes");
    for (const int second : seconds) {
        const int shown = displayedAt(second);
        std::printf("%.6f %.6f %.4f\n", second / 3600.0, shown / 3600.0, (shown - second) / 60.0);
    }
    return 0;
}

int table(int count, char** times) {
    std::vector<int> seconds;
    for (int i = 0; i < count; ++i) {
        seconds.push_back(parseTime(times[i]));
        if (seconds.back() < 0) {
            std::fprintf(stderr, "velmora_skew_table: '%s' is not a time of day HH:MM:SS\n",
                         times[i]);
            return 2;
        }
    }
    std::puts("| true time | the clock shows | ahead by |");
    std::puts("|---|---|---|");
    for (const int second : seconds) {
        const int shown = displayedAt(second);
        const int lead = shown - second;
        std::printf("| %s | %s | %d min %02d s |\n", text(second).c_str(), text(shown).c_str(),
                    lead / 60, lead % 60);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string_view mode = argc > 1 ? argv[1] : "";
        if (mode == "plot" && argc == 3) {
            return plot(argv[2]);
        }
        if (mode == "table" && argc > 2) {
            return table(argc - 2, argv + 2);
        }
        return usage();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_skew_table: %s\n", error.what());
        return 1;
    }
}
