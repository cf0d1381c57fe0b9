// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Twips (1/1440 inch) and the toolkit's logical pixels. Both conversions use the screen's logical
// DPI, the same DPI the toolkit renders point sizes with, so a length of 20 x N twips and a font
// of N points come out the same size at any scale factor.

#include <string_view>

namespace velmora::runtime::qt {

inline constexpr double kTwipsPerInch = 1440.0;

// The nearest whole pixel; fails on non-finite lengths and on lengths the toolkit cannot hold.
int twipsToPixels(double twips, int logicalDpi, std::string_view step);

double pixelsToTwips(int pixels, int logicalDpi);

}  // namespace velmora::runtime::qt
