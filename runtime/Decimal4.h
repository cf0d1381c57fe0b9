// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// A decimal with exactly four fractional digits, held as a count of ten-thousandths. Font sizes
// are kept this way, so that a size read back is the size the font holds and sums and differences
// of such sizes are exact. Arithmetic that would leave the 64-bit range fails instead of wrapping.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::runtime {

class Decimal4 {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Decimal4() = default;

    static constexpr Decimal4 fromTenThousandths(std::int64_t count) { return Decimal4(count); }

    // The decimal nearest to `value`, ties to even. NaN, infinities and values beyond the range
    // fail, described by `step`.
    static Decimal4 nearest(double value, std::string_view step);

    constexpr std::int64_t tenThousandths() const { return count_; }
    double toDouble() const { return static_cast<double>(count_) / kScale; }

    // Exact arithmetic; each fails on leaving the range.
    Decimal4 minus(Decimal4 other, std::string_view step) const;
    Decimal4 times(std::int64_t factor, std::string_view step) const;

    // "12.3400". Only the tests and the fuzz target print and compare it; no message uses it.
    std::string toString() const;

    friend constexpr auto operator<=>(Decimal4, Decimal4) = default;

private:
    constexpr explicit Decimal4(std::int64_t count) : count_(count) {}

    std::int64_t count_ = 0;
};

}  // namespace velmora::runtime
