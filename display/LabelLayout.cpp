// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "display/LabelLayout.h"

#include <cstdint>

#include "runtime/Arithmetic.h"
#include "runtime/Decimal4.h"
#include "runtime/Services.h"

namespace velmora::display {

namespace {
constexpr double kShare = 0.9;
constexpr float kWidthTwipsPerFontPoint = 100.0F;
// Half an em of a font of FS points is 10 x FS twips.
constexpr std::int64_t kTwipsPerHalfEmPoint = 10;
}  // namespace

void LayOutLabel(runtime::FormServices& form) {
    using runtime::checked;
    using runtime::Decimal4;
    using runtime::toSingle;

    const float outerHeight = form.windowOuterHeight();
    form.setLabelHeight(toSingle(checked(outerHeight * kShare, "sizing the label's height"),
                                 "sizing the label's height"));

    const float outerWidth = form.windowOuterWidth();
    form.setLabelWidth(toSingle(checked(outerWidth * kShare, "sizing the label's width"),
                                "sizing the label's width"));

    // Formed in single precision, like the width it comes from.
    const float fontSize = form.windowOuterWidth() / kWidthTwipsPerFontPoint;
    checked(fontSize, "sizing the label's font");
    form.setLabelFontSize(fontSize);

    const Decimal4 halfHeight = Decimal4::nearest(form.labelHeight() / 2.0, "placing the label");
    const Decimal4 halfEm = form.labelFontSize().times(kTwipsPerHalfEmPoint, "placing the label");
    const Decimal4 top = halfHeight.minus(halfEm, "placing the label");
    form.setLabelTop(toSingle(top.toDouble(), "placing the label"));
}

}  // namespace velmora::display
