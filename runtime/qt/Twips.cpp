// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/Twips.h"

#include <QWidget>
#include <cmath>
#include <string_view>

#include "runtime/Arithmetic.h"
#include "runtime/Failure.h"

namespace velmora::runtime::qt {

// Converts between twips and logical pixels at the given DPI: to pixels rounds to the nearest
// whole pixel (1440 twips at 96 dpi gives 96) and fails on out-of-range results.
int twipsToPixels(double twips, int logicalDpi, std::string_view step) {
    const double pixels = std::nearbyint(checked(twips * logicalDpi / kTwipsPerInch, step));
    // Checking the magnitude rejects large negative lengths as well as large positive ones.
    if (std::fabs(pixels) > QWIDGETSIZE_MAX) {
        throw Failure(FailureKind::InvalidPropertyValue, step);
    }
    return static_cast<int>(pixels);
}

double pixelsToTwips(int pixels, int logicalDpi) {
    return pixels * kTwipsPerInch / logicalDpi;
}

}  // namespace velmora::runtime::qt
