// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/QtFormServices.h"

#include <QFont>
#include <QWidget>
#include <string>
#include <string_view>

#include "runtime/Decimal4.h"
#include "runtime/Failure.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/Twips.h"
#include "runtime/qt/WallClockTimer.h"

namespace velmora::runtime::qt {

namespace {

constexpr double kPointsPerInch = 72.0;

int nonNegativePixels(float twips, int logicalDpi, std::string_view step) {
    const int pixels = twipsToPixels(twips, logicalDpi, step);
    if (pixels < 0) {
        throw Failure(FailureKind::InvalidPropertyValue, step);
    }
    return pixels;
}

}  // namespace

QtFormServices::QtFormServices(QWidget& window, CaptionLabel& label, WallClockTimer& timer)
    : window_(window), frame_(window), label_(label), timer_(timer) {}

float QtFormServices::windowOuterWidth() {
    // The client area plus the frame that the window manager reports now, read afresh at every
    // call: the widget's own frame geometry keeps the frame of the window's last move or resize,
    // which is the unmaximised one when openbox publishes a maximised window's frame late. Before
    // the window is framed the outer size is the client area. While the window is minimised it
    // keeps its last normal size, so the label keeps its layout under the icon and is right again
    // at the first tick after the window is restored.
    return static_cast<float>(pixelsToTwips(frame_.outerSize().width(), window_.logicalDpiX()));
}

float QtFormServices::windowOuterHeight() {
    return static_cast<float>(pixelsToTwips(frame_.outerSize().height(), window_.logicalDpiY()));
}

// The tick writes the label's geometry and font every second, almost always with the values the
// label already has; an identical write is skipped before it reaches the toolkit, which would
// otherwise resolve the font and propagate it again each time. A read still gives what was
// written, since the label already holds it.
void QtFormServices::setLabelHeight(float twips) {
    const int height = nonNegativePixels(twips, label_.logicalDpiY(), "setting the label's height");
    if (height != label_.height()) {
        label_.resize(label_.width(), height);
    }
}

float QtFormServices::labelHeight() {
    return static_cast<float>(pixelsToTwips(label_.height(), label_.logicalDpiY()));
}

void QtFormServices::setLabelWidth(float twips) {
    const int width = nonNegativePixels(twips, label_.logicalDpiX(), "setting the label's width");
    if (width != label_.width()) {
        label_.resize(width, label_.height());
    }
}

void QtFormServices::setLabelTop(float twips) {
    const int top = twipsToPixels(twips, label_.logicalDpiY(), "setting the label's top");
    if (top != label_.y()) {
        label_.move(label_.x(), top);
    }
}

void QtFormServices::setLabelCaption(const std::string& text) {
    // The label itself repaints only the characters that changed, where that is exact.
    label_.setCaption(QString::fromStdString(text));
}

void QtFormServices::setLabelFontSize(float points) {
    // The message names the value, so it is composed only on the way out, not at every tick.
    const auto step = [points] {
        return "setting the label's font size to " + std::to_string(points);
    };
    Decimal4 size;
    try {
        size = Decimal4::nearest(points, "setting the label's font size");
    } catch (const Failure& failure) {
        throw Failure(failure.kind(), step());
    }
    const double pixels = size.toDouble() * label_.logicalDpiY() / kPointsPerInch;
    if (size <= Decimal4() || pixels > kLargestFontPixels) {
        throw Failure(FailureKind::InvalidPropertyValue, step());
    }
    // The font holds exactly the double nearest to a four-place size, so equality is exact.
    if (label_.font().pointSizeF() == size.toDouble()) {
        return;
    }
    QFont font = label_.font();
    font.setPointSizeF(size.toDouble());
    label_.setFont(font);
}

Decimal4 QtFormServices::labelFontSize() {
    // The font holds the nearest double to a whole number of ten-thousandths, so rounding it
    // again gives that number back exactly.
    return Decimal4::nearest(label_.font().pointSizeF(), "reading the label's font size");
}

void QtFormServices::setTimerInterval(int milliseconds) {
    if (milliseconds < 0) {
        throw Failure(FailureKind::InvalidPropertyValue,
                      "setting the timer's interval to " + std::to_string(milliseconds));
    }
    // A Qt timer with interval 0 fires at every pass of the event loop; here 0 means not ticking.
    if (milliseconds == 0) {
        timer_.stop();
    } else {
        // Ticks every interval, each just after a whole interval of the wall clock: a repeating
        // timer would keep whatever phase it started with, so that the shown second would turn
        // some arbitrary part of a second late and, near a whole second, skip or repeat.
        timer_.startTicking(milliseconds);
    }
}

}  // namespace velmora::runtime::qt
