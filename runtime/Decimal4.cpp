// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/Decimal4.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/Arithmetic.h"
#include "runtime/Failure.h"

namespace velmora::runtime {

// Scales by kScale and then rounds with nearbyint, which in the default rounding mode breaks ties
// to even, so a scaled 2.5 becomes 2 and a scaled 3.5 becomes 4; the product is checked again
// because a finite value times 10000 can become infinite.
Decimal4 Decimal4::nearest(double value, std::string_view step) {
    const double scaled = std::nearbyint(checked(checked(value, step) * kScale, step));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The negative bound equals the lowest int64 value and is allowed, while kLimit itself is not;
    // the range is tested before the cast because converting an out-of-range double to an integer
    // is undefined.
    if (scaled >= kLimit || scaled < -kLimit) {
        throw Failure(FailureKind::Overflow, step);
    }
    return Decimal4(static_cast<std::int64_t>(scaled));
}

Decimal4 Decimal4::minus(Decimal4 other, std::string_view step) const {
    std::int64_t result = 0;
    // For example, a count at the lowest int64 value minus one does not fit, and fails.
    if (__builtin_sub_overflow(count_, other.count_, &result)) {
        throw Failure(FailureKind::Overflow, step);
    }
    return Decimal4(result);
}

Decimal4 Decimal4::times(std::int64_t factor, std::string_view step) const {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(count_, factor, &result)) {
        throw Failure(FailureKind::Overflow, step);
    }
    return Decimal4(result);
}

std::string Decimal4::toString() const {
    // lldiv truncates toward zero, so a count of -15000 gives quotient -1 and remainder -5000,
    // printed as "-1.5000".
    const std::lldiv_t parts = std::lldiv(count_, kScale);
    std::string digits = std::to_string(std::llabs(parts.rem));
    // The remainder's magnitude is below 10000, so it has at most four digits; a remainder of 5 is
    // padded to "0005".
    digits.insert(0, 4 - digits.size(), '0');
    // A count of -5 has quotient 0, which prints with no sign, so the sign is added here to give
    // "-0.0005".
    std::string sign = (count_ < 0 && parts.quot == 0) ? "-" : "";
    return sign + std::to_string(parts.quot) + "." + digits;
}

}  // namespace velmora::runtime
