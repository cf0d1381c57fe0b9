// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// Hostile input for the display rules and the arithmetic under them. The first byte picks a rule;
// the rest are its inputs: single-precision readings and sizes (any bit pattern, so NaN,
// infinities, negatives, subnormals and huge values all arrive), read-backs of the label and whole
// numbers for the decimal arithmetic. Every input must end in a result that keeps the rule's
// promises or in runtime::Failure; anything else, and any undefined behaviour the sanitizers see,
// stops the run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

#include "display/DisplayedTime.h"
#include "display/LabelLayout.h"
#include "runtime/Arithmetic.h"
#include "runtime/Decimal4.h"
#include "runtime/Failure.h"
#include "runtime/Services.h"

namespace {

using velmora::display::ChooseDisplayedTime;
using velmora::display::kSkewEnd;
using velmora::display::kSkewStart;
using velmora::display::LayOutLabel;
using velmora::display::SkewTimeOfDay;
using velmora::display::TimeOfDay;
using velmora::runtime::Decimal4;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::TimeValue;

// Wide enough for any sum, difference or product of two 64-bit integers.
__extension__ typedef __int128 Wide;

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void require(bool kept, const char* promise) {
    if (!kept) {
        broken(promise);
    }
}

// The input as a stream of values; past its end every value reads as zero.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T next() {
        T value{};
        unsigned char bytes[sizeof(T)] = {};
        const std::size_t taken = std::min(sizeof(T), size_ - offset_);
        if (taken > 0) {
            std::memcpy(bytes, data_ + offset_, taken);
        }
        offset_ += taken;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

bool inSkewWindow(float reading) {
    return reading >= kSkewStart && reading <= kSkewEnd;
}

// The skewed value in seconds, as the rule defines it.
double skewed(float reading) {
    return static_cast<double>(reading) * 61200.0 / 60300.0;
}

void skewTimeOfDay(Input& input) {
    const float reading = input.next<float>();
    const double t = skewed(reading);
    // The hours, truncated toward zero, fit a signed 16-bit integer from -32768 to 32767.
    const bool representable = t > -32769.0 * 3600.0 && t < 32768.0 * 3600.0;
    TimeOfDay result;
    try {
        result = SkewTimeOfDay(reading);
    } catch (const Failure& failure) {
        require(!representable, "only a reading beyond the 16-bit hours fails");
        require(failure.kind() ==
                    (std::isnan(reading) ? FailureKind::InvalidOperation : FailureKind::Overflow),
                "a failure says what went wrong");
        return;
    }
    require(representable, "a reading beyond the 16-bit hours fails");
    // The whole part of t split into hours, minutes and seconds, every part with t's sign.
    const long whole = static_cast<long>(std::trunc(t));
    require(result.hours * 3600L + result.minutes * 60L + result.seconds == whole,
            "the parts add up to the whole part of the skewed time");
    require(std::abs(result.minutes) <= 59 && std::abs(result.seconds) <= 59,
            "minutes and seconds stay below 60");
    const bool negative = result.hours < 0 || result.minutes < 0 || result.seconds < 0;
    const bool positive = result.hours > 0 || result.minutes > 0 || result.seconds > 0;
    require(!(negative && positive), "the parts share one sign");
    if (inSkewWindow(reading)) {
        require(
            result.hours >= 9 && result.hours <= 18 && result.minutes >= 0 && result.seconds >= 0,
            "a reading in the skew window gives 09:00:00 to 18:59:59");
        const int shown = result.hours * 3600 + result.minutes * 60 + result.seconds;
        require(shown >= 9 * 3600 + 8 * 60 + 3 && shown <= 18 * 3600 + 16 * 60 + 7,
                "a reading in the skew window shows 09:08:03 to 18:16:07");
    }
}

// Readings from the input, the present time from it too, and composition that refuses what the
// runtime refuses.
class FuzzedTime final : public velmora::runtime::TimeServices {
public:
    explicit FuzzedTime(Input& input) : input_(input) {}

    std::vector<float> readings;
    int presentTimeReads = 0;
    TimeValue present;

    float secondsSinceMidnight() override {
        readings.push_back(input_.next<float>());
        return readings.back();
    }
    TimeValue currentTimeOfDay() override {
        ++presentTimeReads;
        const auto seconds = input_.next<std::uint32_t>() % TimeValue::kSecondsPerDay;
        present = TimeValue::fromSecondsOfDay(static_cast<int>(seconds));
        return present;
    }
    TimeValue composeTime(std::int16_t hours, std::int16_t minutes, std::int16_t seconds) override {
        return velmora::runtime::composeTimeOfDay(hours, minutes, seconds);
    }
    std::string timeText(TimeValue) override { return {}; }

private:
    Input& input_;
};

void chooseDisplayedTime(Input& input) {
    FuzzedTime time(input);
    TimeValue shown;
    bool failed = false;
    try {
        shown = ChooseDisplayedTime(time);
    } catch (const Failure&) {
        failed = true;
    }
    const std::vector<float>& r = time.readings;
    require(!r.empty() && r.size() <= 3, "a tick takes one to three readings");
    const bool trueTime = r[0] < kSkewStart || (r.size() > 1 && r[1] > kSkewEnd);
    if (trueTime) {
        require(!failed && time.presentTimeReads == 1 && shown == time.present,
                "outside the skew window the present time is shown");
        require(r.size() == (r[0] < kSkewStart ? 1U : 2U), "no reading is taken after the test");
        return;
    }
    require(r.size() == 3 && time.presentTimeReads == 0, "the skewed branch reads three times");
    if (failed) {
        // Only a third reading that is no time of the day can fail.
        const double t = skewed(r[2]);
        require(!(t >= 0.0 && t < 86400.0), "a skewed time within the day is shown");
        return;
    }
    require(shown.secondsOfDay() >= 0 && shown.secondsOfDay() < TimeValue::kSecondsPerDay,
            "the shown time lies within the day");
    const TimeOfDay parts = SkewTimeOfDay(r[2]);
    require(shown.hours() == parts.hours && shown.minutes() == parts.minutes &&
                shown.seconds() == parts.seconds,
            "the skewed branch shows the skewed third reading");
}

// Outer sizes and read-backs straight from the input; every write is kept for the checks.
class FuzzedForm final : public velmora::runtime::FormServices {
public:
    explicit FuzzedForm(Input& input) : input_(input) {}

    std::vector<std::string> operations;
    std::vector<float> reads;
    float writtenHeight = 0;
    float writtenWidth = 0;
    float writtenFontSize = 0;
    float writtenTop = 0;
    float readHeight = 0;
    Decimal4 readFontSize;

    float windowOuterWidth() override { return read("outerWidth"); }
    float windowOuterHeight() override { return read("outerHeight"); }
    void setLabelHeight(float twips) override { writtenHeight = write("setHeight", twips); }
    float labelHeight() override {
        readHeight = read("labelHeight");
        return readHeight;
    }
    void setLabelWidth(float twips) override { writtenWidth = write("setWidth", twips); }
    void setLabelTop(float twips) override { writtenTop = write("setTop", twips); }
    void setLabelCaption(const std::string&) override { operations.emplace_back("setCaption"); }
    void setLabelFontSize(float points) override { writtenFontSize = write("setFont", points); }
    Decimal4 labelFontSize() override {
        operations.emplace_back("fontSize");
        readFontSize = Decimal4::fromTenThousandths(input_.next<std::int64_t>());
        return readFontSize;
    }
    void setTimerInterval(int) override { operations.emplace_back("setInterval"); }

private:
    float read(const char* operation) {
        operations.emplace_back(operation);
        reads.push_back(input_.next<float>());
        return reads.back();
    }
    float write(const char* operation, float value) {
        operations.emplace_back(operation);
        require(std::isfinite(value), "only finite values are written to the label");
        return value;
    }

    Input& input_;
};

void layOutLabel(Input& input) {
    FuzzedForm form(input);
    try {
        LayOutLabel(form);
    } catch (const Failure&) {
        return;
    }
    const std::vector<std::string> expected = {"outerHeight", "setHeight",  "outerWidth",
                                               "setWidth",    "outerWidth", "setFont",
                                               "labelHeight", "fontSize",   "setTop"};
    require(form.operations == expected, "the layout's steps come in their order");
    require(form.writtenHeight == static_cast<float>(static_cast<double>(form.reads[0]) * 0.9),
            "the height is 0.9 H, formed in double precision");
    require(form.writtenWidth == static_cast<float>(static_cast<double>(form.reads[1]) * 0.9),
            "the width is 0.9 W, formed in double precision");
    require(form.writtenFontSize == form.reads[2] / 100.0F, "the font size is W / 100");
    // The top is half the height read back less ten times the font size read back; the
    // decimal arithmetic is exact, so only the final rounding to single precision remains.
    const long double top = static_cast<long double>(form.readHeight) / 2 -
                            static_cast<long double>(form.readFontSize.tenThousandths()) / 1000;
    const long double error = std::fabs(static_cast<long double>(form.writtenTop) - top);
    require(error <= 0.00005L + std::fabs(top) * 1e-7L, "the top is LH / 2 - 10 x FS");
}

// The checked arithmetic and the decimal against wide reference arithmetic.
// The checked operations on doubles fail exactly where their result would not be a finite value
// of the target type.
void checkedDoubles(double a, double b) {
    using velmora::runtime::checked;
    using velmora::runtime::checkedDivide;
    using velmora::runtime::toInt16;
    using velmora::runtime::toSingle;

    try {
        require(checked(a, "fuzz") == a && std::isfinite(a), "checked passes finite values");
    } catch (const Failure&) {
        require(!std::isfinite(a), "checked fails only on non-finite values");
    }
    try {
        const double quotient = checkedDivide(a, b, "fuzz");
        require(b != 0.0 && std::isfinite(quotient), "a checked quotient is finite");
    } catch (const Failure& failure) {
        require(b == 0.0 || !std::isfinite(a / b), "a quotient fails only when it is not finite");
        require((b == 0.0) == (failure.kind() == FailureKind::DivisionByZero),
                "division by zero is told apart");
    }
    try {
        const float single = toSingle(a, "fuzz");
        require(std::isfinite(single), "a narrowed value is finite");
    } catch (const Failure&) {
        require(!std::isfinite(a) || std::fabs(a) > std::numeric_limits<float>::max(),
                "narrowing fails only beyond the single range");
    }
    try {
        const std::int16_t whole = toInt16(a, "fuzz");
        require(std::fabs(a - whole) <= 0.5, "a 16-bit conversion rounds to the nearest");
    } catch (const Failure&) {
        require(!std::isfinite(a) || std::nearbyint(a) < -32768.0 || std::nearbyint(a) > 32767.0,
                "a 16-bit conversion fails only outside the range");
    }

    try {
        const Decimal4 nearest = Decimal4::nearest(a, "fuzz");
        const long double scaled =
            static_cast<long double>(a) * static_cast<long double>(Decimal4::kScale);
        require(std::fabs(scaled - static_cast<long double>(nearest.tenThousandths())) <=
                    0.5L + std::fabs(scaled) * 1e-15L,
                "the nearest decimal is within half a ten-thousandth");
    } catch (const Failure&) {
        require(!std::isfinite(a) || std::fabs(a) * static_cast<double>(Decimal4::kScale) >= 9.2e18,
                "the nearest decimal fails only beyond the 64-bit range");
    }
}

// Decimal arithmetic is exact, fails only on overflow, and its text reads back.
void decimals(std::int64_t m, std::int64_t n) {
    const Decimal4 x = Decimal4::fromTenThousandths(m);
    const Decimal4 y = Decimal4::fromTenThousandths(n);
    constexpr Wide kLow = std::numeric_limits<std::int64_t>::min();
    constexpr Wide kHigh = std::numeric_limits<std::int64_t>::max();
    const Wide difference = static_cast<Wide>(m) - n;
    try {
        require(x.minus(y, "fuzz").tenThousandths() == difference, "a difference is exact");
    } catch (const Failure&) {
        require(difference < kLow || difference > kHigh, "a difference fails only on overflow");
    }
    const Wide product = static_cast<Wide>(m) * n;
    try {
        require(x.times(n, "fuzz").tenThousandths() == product, "a product is exact");
    } catch (const Failure&) {
        require(product < kLow || product > kHigh, "a product fails only on overflow");
    }

    // The text form reads back as the same number of ten-thousandths.
    const std::string text = x.toString();
    const std::size_t point = text.find('.');
    require(point != std::string::npos && text.size() - point == 5, "four decimal places");
    const bool minus = text[0] == '-';
    Wide parsed = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            parsed = parsed * 10 + (c - '0');
        }
    }
    require((minus ? -parsed : parsed) == m, "the text gives the decimal back");
}

void arithmetic(Input& input) {
    const auto a = input.next<double>();
    const auto b = input.next<double>();
    const auto m = input.next<std::int64_t>();
    const auto n = input.next<std::int64_t>();
    checkedDoubles(a, b);
    decimals(m, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    Input input(data + 1, size - 1);
    try {
        switch (data[0] % 4) {
            case 0:
                skewTimeOfDay(input);
                break;
            case 1:
                chooseDisplayedTime(input);
                break;
            case 2:
                layOutLabel(input);
                break;
            default:
                arithmetic(input);
                break;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "escaped: %s\n", error.what());
        std::abort();
    }
    return 0;
}
