#include "runtime/qt/CaptionRedraw.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QRectF>

namespace velmora::runtime::qt {

namespace {

// Whether every character of `text` keeps a line of left-to-right text on one line and in order:
// a space may break the line, a character of another direction may reorder it.
bool staysInOneLeftToRightLine(const QString& text) {
    for (const QChar c : text) {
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
    return !text.isEmpty();
}

}  // namespace

QRect changedCaptionRect(const QFontMetricsF& metrics, const QRect& contents,
                         Qt::Alignment alignment, const QString& before, const QString& after) {
    if (before.size() != after.size() || before == after ||
        (alignment & (Qt::AlignTop | Qt::AlignJustify)) != Qt::AlignTop) {
        return {};
    }
    const qreal width = metrics.horizontalAdvance(after);
    if (width != metrics.horizontalAdvance(before) || width > contents.width() ||
        !staysInOneLeftToRightLine(before) || !staysInOneLeftToRightLine(after)) {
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
    qreal left = contents.left();
    if ((alignment & Qt::AlignHCenter) != 0) {
        left += (contents.width() - width) / 2;
    } else if ((alignment & Qt::AlignRight) != 0) {
        left += contents.width() - width;
    }
    left += metrics.horizontalAdvance(after.first(first));
    // The ink of the changed characters as drawn before and after, which may reach past their
    // advances on either side.
    const QRectF ink = metrics.tightBoundingRect(before.sliced(first, end - first)) |
                       metrics.tightBoundingRect(after.sliced(first, end - first));
    // Kerning against the unchanged neighbours may shift the changed characters by a fraction of
    // an em; a glyph also lands at a fractional pixel with an anti-aliased edge around it.
    const qreal kerning = metrics.height() / 10;
    constexpr qreal kEdge = 2;
    return ink.translated(left, contents.top() + metrics.ascent())
        .adjusted(-kerning - kEdge, -kEdge, kerning + kEdge, kEdge)
        .toAlignedRect();
}

QRect changedLabelRect(const QLabel& label, const QString& after) {
    // A margin, an indent or a right-to-left label moves the text within the contents.
    if (label.layoutDirection() != Qt::LeftToRight || label.margin() != 0 || label.indent() > 0 ||
        (label.indent() < 0 && label.frameWidth() > 0)) {
        return {};
    }
    return changedCaptionRect(QFontMetricsF(label.font(), &label), label.contentsRect(),
                              label.alignment(), label.text(), after);
}

}  // namespace velmora::runtime::qt
