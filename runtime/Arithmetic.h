// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Checked arithmetic. Every step of the display rules passes its result through one of these, so
// that an overflow, a division by zero or an invalid operation (a NaN) is caught at the step that
// produced it instead of flowing on into a caption or a geometry. Each takes a description of the
// step for the error message.

#include <concepts>
#include <cstdint>
#include <string_view>
#include <utility>

#include "runtime/Failure.h"

namespace velmora::runtime {

// Returns `value` if it is finite; a NaN is an invalid operation, an infinity an overflow.
double checked(double value, std::string_view step);

// `dividend / divisor`, failing on a zero divisor before dividing.
double checkedDivide(double dividend, double divisor, std::string_view step);

// Narrows to single precision (rounding to nearest); a finite value beyond the single range is
// an overflow rather than an infinity.
float toSingle(double value, std::string_view step);

// Converts a whole number to a signed 16-bit integer. A value with a fraction is rounded to the
// nearest integer, ties to even; callers that want truncation truncate first.
std::int16_t toInt16(double value, std::string_view step);

// `value` as the integer type `To`; a value outside its range is an overflow rather than a wrapped
// number.
template <std::integral To>
To toInteger(std::int64_t value, std::string_view step) {
    if (!std::in_range<To>(value)) {
        throw Failure(FailureKind::Overflow, step);
    }
    return static_cast<To>(value);
}

}  // namespace velmora::runtime
