#pragma once

#include <QRect>
#include <QString>
#include <Qt>

class QFontMetricsF;
class QLabel;

namespace velmora::runtime::qt {

// The part of a label that has to be redrawn when its caption changes from `before` to `after`,
// for a caption drawn in one left-to-right line at the top of `contents` with `alignment`.
// From one second to the next usually one digit changes, and redrawing the whole label for it
// costs milliseconds at a large size. Returns the rectangle, in the label's coordinates, that
// holds every pixel of the changed characters as drawn before and after; an empty rectangle where
// anything else could have moved (another width, a space where the line may break, a character
// of another direction, a text wider than the contents), and then the whole label is redrawn.
// It does not say whether the label is drawn that way: see changedLabelRect.
QRect changedCaptionRect(const QFontMetricsF& metrics, const QRect& contents,
                         Qt::Alignment alignment, const QString& before, const QString& after);

// changedCaptionRect for what `label` shows now and `after`; empty where the label's own
// settings (its direction, margin, indent or vertical alignment) place the text otherwise.
QRect changedLabelRect(const QLabel& label, const QString& after);

}  // namespace velmora::runtime::qt
