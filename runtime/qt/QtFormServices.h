// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "runtime/Services.h"
#include "runtime/qt/WallClockTimer.h"
#include "runtime/qt/WindowFrame.h"

class QWidget;

namespace velmora::runtime::qt {

class CaptionLabel;

// The operations on one window, its label and its timer. Nothing is cached: every read asks the
// widgets, so a value reflects the window manager's frame and the toolkit's rounding as they are
// at that moment. A write that would leave the label as it is (the same pixels, the same font
// size) does not reach the toolkit. The timer's ticks land just after the wall clock's whole
// intervals (WallClockTimer).
class QtFormServices final : public FormServices {
public:
    QtFormServices(QWidget& window, CaptionLabel& label, WallClockTimer& timer);

    float windowOuterWidth() override;
    float windowOuterHeight() override;
    void setLabelHeight(float twips) override;
    float labelHeight() override;
    void setLabelWidth(float twips) override;
    void setLabelTop(float twips) override;
    void setLabelCaption(const std::string& text) override;
    void setLabelFontSize(float points) override;
    Decimal4 labelFontSize() override;
    void setTimerInterval(int milliseconds) override;

    // The largest font, in pixels, that the label takes (12,000 points at 96 dpi). From about
    // 18,000 pixels on (13,500 points) the toolkit draws nothing at all, without a warning; the
    // limit keeps clear of where that starts.
    static constexpr double kLargestFontPixels = 16000.0;

private:
    QWidget& window_;
    // The window's frame as the window system reports it now, not as the widget last saw it.
    WindowFrame frame_;
    CaptionLabel& label_;
    WallClockTimer& timer_;
};

}  // namespace velmora::runtime::qt
