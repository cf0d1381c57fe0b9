// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Form services that record every operation, in order, with the value it carried. The window's
// outer size is whatever the test sets. By default the label keeps exactly what is written (the
// font to the nearest ten-thousandth, as the runtime promises); a test can make it round heights
// to whole pixels like a real toolkit.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Decimal4.h"
#include "runtime/Services.h"

namespace velmora::testing {

class RecordingForm final : public runtime::FormServices {
public:
    float outerWidth = 9960.0F;
    float outerHeight = 9345.0F;
    // When non-zero, heights are kept to whole steps of this many twips (15 at 96 DPI).
    float heightStep = 0.0F;

    float labelHeightNow = 1605.0F;
    float labelWidthNow = 435.0F;
    float labelTopNow = 120.0F;
    runtime::Decimal4 fontSizeNow = runtime::Decimal4::fromTenThousandths(720000);
    std::vector<std::string> log;

    float windowOuterWidth() override {
        note("outerWidth");
        return outerWidth;
    }
    float windowOuterHeight() override {
        note("outerHeight");
        return outerHeight;
    }

    void setLabelHeight(float twips) override {
        note("setLabelHeight", twips);
        labelHeightNow = heightStep > 0 ? std::round(twips / heightStep) * heightStep : twips;
    }
    float labelHeight() override {
        note("labelHeight");
        return labelHeightNow;
    }
    void setLabelWidth(float twips) override {
        note("setLabelWidth", twips);
        labelWidthNow = twips;
    }
    void setLabelTop(float twips) override {
        note("setLabelTop", twips);
        labelTopNow = twips;
    }
    void setLabelCaption(const std::string& text) override {
        log.push_back("setLabelCaption " + text);
    }
    void setLabelFontSize(float points) override {
        note("setLabelFontSize", points);
        fontSizeNow = runtime::Decimal4::nearest(points, "setting the font size");
    }
    runtime::Decimal4 labelFontSize() override {
        note("labelFontSize");
        return fontSizeNow;
    }
    void setTimerInterval(int milliseconds) override {
        log.push_back("setTimerInterval " + std::to_string(milliseconds));
    }

    // A float with all the digits it needs to be told apart ("8410.5", "-3735").
    static std::string text(float value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        return buffer;
    }

private:
    void note(const char* operation) { log.emplace_back(operation); }
    void note(const char* operation, float value) {
        log.push_back(std::string(operation) + " " + text(value));
    }
};

}  // namespace velmora::testing
