// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace velmora::display {

// Hours, minutes and seconds of a time to display. Signed 16-bit, like the values the arithmetic
// that produces them is checked against.
struct TimeOfDay {
    std::int16_t hours = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
};

}  // namespace velmora::display
