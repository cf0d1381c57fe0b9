#include "runtime/qt/QtFormServices.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <cmath>
#include <string>
#include <utility>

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

// Whether the label lays `text` out as one left-to-right line in its font's advances, so that
// characters that stay the same also stay where they were.
bool laidOutInOneLine(const QLabel& label, const QString& text, qreal width) {
    if (text.isEmpty() || width > label.contentsRect().width() ||
        label.layoutDirection() != Qt::LeftToRight || label.margin() != 0 || label.indent() > 0 ||
        (label.alignment() & Qt::AlignTop) == 0) {
        return false;
    }
    for (const QChar c : text) {
        // A space may break the line; a character of another direction may reorder it.
        switch (c.direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
                break;
            default:
                return false;
        }
    }
    return true;
}

// The part of the label that differs between showing `before` and showing `after`, where the
// two are one line of the same width and only some characters changed; an empty rectangle where
// anything else could have moved, and then the whole label is redrawn.
QRect changedCaptionRect(const QLabel& label, const QString& before, const QString& after) {
    if (before.size() != after.size() || before == after) {
        return {};
    }
    const QFontMetricsF metrics(label.font());
    const qreal width = metrics.horizontalAdvance(after);
    if (width != metrics.horizontalAdvance(before) || !laidOutInOneLine(label, before, width) ||
        !laidOutInOneLine(label, after, width)) {
        return {};
    }
    qsizetype first = 0;
    while (before[first] == after[first]) {
        ++first;
    }
    qsizetype end = after.size();
    while (before[end - 1] == after[end - 1]) {
        --end;
    }
    const QRect contents = label.contentsRect();
    qreal left = contents.left();
    if ((label.alignment() & Qt::AlignHCenter) != 0) {
        left += (contents.width() - width) / 2;
    } else if ((label.alignment() & Qt::AlignRight) != 0) {
        left += contents.width() - width;
    }
    left += metrics.horizontalAdvance(after.first(first));
    const qreal changedWidth = metrics.horizontalAdvance(after.sliced(first, end - first));
    // Half a line's height on every side covers kerning, glyphs that reach past their advance and
    // the anti-aliased edge.
    const qreal pad = metrics.height() / 2;
    return QRectF(left - pad, contents.top(), changedWidth + 2 * pad, metrics.height() + pad)
        .toAlignedRect();
}

}  // namespace

QtFormServices::QtFormServices(QWidget& window, QLabel& label, QTimer& timer,
                               WallClockTimer::WallClock clock)
    : window_(window), label_(label), timer_(timer, std::move(clock)) {}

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
    const QString caption = QString::fromStdString(text);
    const QRect changed = changedCaptionRect(label_, label_.text(), caption);
    if (changed.isEmpty()) {
        label_.setText(caption);
        return;
    }
    // A new text makes the label redraw all of itself, which at a large size costs milliseconds
    // for pixels that mostly stay as they are: from one second to the next usually one digit
    // changes. Where nothing else can have moved, only the changed characters are redrawn.
    const bool updatesWereDisabled = label_.testAttribute(Qt::WA_UpdatesDisabled);
    label_.setAttribute(Qt::WA_UpdatesDisabled, true);
    label_.setText(caption);
    label_.setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
    label_.update(changed);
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
        timer_.start(milliseconds);
    }
}

}  // namespace velmora::runtime::qt
