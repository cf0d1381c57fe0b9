#include "runtime/qt/QtFormServices.h"

#include <QFont>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <string>

#include "runtime/Arithmetic.h"
#include "runtime/Failure.h"
#include "runtime/qt/Twips.h"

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

QtFormServices::QtFormServices(QWidget& window, QLabel& label, QTimer& timer)
    : window_(window), label_(label), timer_(timer) {}

float QtFormServices::windowOuterWidth() {
    // The frame geometry includes the window manager's frame once the window has been framed;
    // before that it equals the client area, so it is read afresh at every call. While the window
    // is minimised it keeps its last normal size, so the label keeps its layout under the icon
    // and is right again at the first tick after the window is restored.
    return static_cast<float>(
        pixelsToTwips(window_.frameGeometry().width(), window_.logicalDpiX()));
}

float QtFormServices::windowOuterHeight() {
    return static_cast<float>(
        pixelsToTwips(window_.frameGeometry().height(), window_.logicalDpiY()));
}

void QtFormServices::setLabelHeight(float twips) {
    label_.resize(label_.width(),
                  nonNegativePixels(twips, label_.logicalDpiY(), "setting the label's height"));
}

float QtFormServices::labelHeight() {
    return static_cast<float>(pixelsToTwips(label_.height(), label_.logicalDpiY()));
}

void QtFormServices::setLabelWidth(float twips) {
    label_.resize(nonNegativePixels(twips, label_.logicalDpiX(), "setting the label's width"),
                  label_.height());
}

void QtFormServices::setLabelTop(float twips) {
    label_.move(label_.x(), twipsToPixels(twips, label_.logicalDpiY(), "setting the label's top"));
}

void QtFormServices::setLabelCaption(const std::string& text) {
    label_.setText(QString::fromStdString(text));
}

void QtFormServices::setLabelFontSize(float points) {
    const std::string step = "setting the label's font size to " + std::to_string(points);
    const Decimal4 size = Decimal4::nearest(points, step);
    const double pixels = size.toDouble() * label_.logicalDpiY() / kPointsPerInch;
    if (size <= Decimal4() || pixels > kLargestFontPixels) {
        throw Failure(FailureKind::InvalidPropertyValue, step);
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
        timer_.start(milliseconds);
    }
}

}  // namespace velmora::runtime::qt
