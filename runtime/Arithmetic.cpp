// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/Arithmetic.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "runtime/Failure.h"

namespace velmora::runtime {

double checked(double value, std::string_view step) {
    // NaN is tested first, so it reports as an invalid operation and never as an overflow; zero
    // and negative values return unchanged.
    if (std::isnan(value)) {
        throw Failure(FailureKind::InvalidOperation, step);
    }
    if (std::isinf(value)) {
        throw Failure(FailureKind::Overflow, step);
    }
    return value;
}

double checkedDivide(double dividend, double divisor, std::string_view step) {
    // Also matches -0.0, so a signed zero divisor fails here instead of producing an infinity.
    if (divisor == 0.0) {
        throw Failure(FailureKind::DivisionByZero, step);
    }
    // A nonzero divisor can still overflow the quotient, for example 1e308 / 1e-10, which checked
    // reports as an overflow.
    return checked(dividend / divisor, step);
}

float toSingle(double value, std::string_view step) {
    if (std::fabs(checked(value, step)) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw Failure(FailureKind::Overflow, step);
    }
    return static_cast<float>(value);
}

std::int16_t toInt16(double value, std::string_view step) {
    // Rounds before the range test: 32767.4 gives 32767, while 32767.5 rounds to 32768 and fails;
    // -32768.5 rounds to even, giving -32768, and passes.
    const double whole = std::nearbyint(checked(value, step));
    if (whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max()) {
        throw Failure(FailureKind::Overflow, step);
    }
    return static_cast<std::int16_t>(whole);
}

}  // namespace velmora::runtime
