// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Time services that answer from a script: each reading of seconds since midnight takes the next
// value of the script, so a test decides exactly what every sample of a tick sees. The present
// time of day is a separate value, and every call is logged in order. A test can make one of the
// operations fail the way the runtime does, to follow that failure out of the tick.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Failure.h"
#include "runtime/Services.h"

namespace velmora::testing {

class ScriptedTime final : public runtime::TimeServices {
public:
    std::deque<float> readings;
    // Repeats once the script has run out, for tests that tick many times.
    float steadyReading = 0.0F;
    bool repeatSteadyReading = false;
    runtime::TimeValue now;
    std::vector<std::string> calls;
    // The operation, named as in `calls`, that fails with `failureKind` at every call.
    std::string failingOperation;
    runtime::FailureKind failureKind = runtime::FailureKind::InvalidOperation;

    float secondsSinceMidnight() override {
        note("secondsSinceMidnight");
        if (readings.empty()) {
            if (repeatSteadyReading) {
                return steadyReading;
            }
            throw std::logic_error("the script has no more readings");
        }
        const float reading = readings.front();
        readings.pop_front();
        return reading;
    }

    runtime::TimeValue currentTimeOfDay() override {
        note("currentTimeOfDay");
        return now;
    }

    runtime::TimeValue composeTime(std::int16_t hours, std::int16_t minutes,
                                   std::int16_t seconds) override {
        note("composeTime");
        return runtime::composeTimeOfDay(hours, minutes, seconds);
    }

    // "HH:MM:SS", so that tests can read captions without a locale.
    std::string timeText(runtime::TimeValue time) override {
        note("timeText");
        return runtime::twentyFourHourText(time);
    }

private:
    void note(const char* operation) {
        calls.emplace_back(operation);
        if (failingOperation == operation) {
            throw runtime::Failure(failureKind, std::string("the scripted ") + operation);
        }
    }
};

}  // namespace velmora::testing
