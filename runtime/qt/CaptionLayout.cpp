// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/CaptionLayout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QRectF>

namespace velmora::runtime::qt {

namespace {

// Whether QLabel lays `text` out as one left-to-right run in the order of its characters: Latin
// letters, digits, punctuation and spaces, with no controls and nothing that reorders the line.
// A space may still break the line; white space at the end is refused, because a wrapping label
// leaves it out of the line's width when it aligns the line.
bool isPlainLeftToRight(const QString& text) {
    if (text.isEmpty() || text.back().isSpace()) {
        return false;
    }
    for (const QChar c : text) {
        const QChar::Script script = c.script();
        if ((script != QChar::Script_Latin && script != QChar::Script_Common) ||
            c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph) {
            return false;
        }
        switch (c.direction()) {
            case QChar::DirL:
            case QChar::DirEN:
            case QChar::DirES:
            case QChar::DirET:
            case QChar::DirCS:
            case QChar::DirWS:
            case QChar::DirON:
                break;
            default:
                return false;
        }
    }
    return true;
}

// Whether a style sheet applies to `widget`: its own, an ancestor's or the application's. The
// style that draws by it then places and paints the text as the sheet says.
bool styledBySheet(const QWidget& widget) {
    if (const auto* application = qobject_cast<const QApplication*>(QCoreApplication::instance());
        application != nullptr && !application->styleSheet().isEmpty()) {
        return true;
    }
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
        if (!w->styleSheet().isEmpty()) {
            return true;
        }
    }
    return false;
}

// Whether QLabel lays its text out as one plain string at the top of its contents, each line
// aligned left, centred or right within them, with nothing of its own drawn around it. A margin,
// an indent or a frame moves the text within the contents or draws around it; a text control, a
// mnemonic or a style sheet draws the text otherwise.
bool laysOutPlainText(const QLabel& label) {
    const Qt::Alignment align = label.alignment();
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    return label.textFormat() == Qt::PlainText && label.isEnabled() &&
           (label.textInteractionFlags() &
            (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) == 0 &&
           label.buddy() == nullptr && label.layoutDirection() == Qt::LeftToRight &&
           label.frameWidth() == 0 && label.margin() == 0 && label.indent() <= 0 &&
           (align & Qt::AlignVertical_Mask) == Qt::AlignTop &&
           (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter ||
            horizontal == Qt::AlignRight) &&
           !styledBySheet(label);
}

// Whether a wrapping label keeps `text`, whose advance fits in `available` pixels, on one line.
// Latin letters, digits, colons and full stops give it nowhere to break. Any other character
// may, and the label breaks there also where the ink of a glyph before it reaches past the
// line's end; only then is the ink measured, because Qt keeps no outlines above 64 px and
// measuring them would cost a sixth of a tick.
bool staysOnOneLine(const QFontMetricsF& metrics, int available, const QString& text) {
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(':') && c != QLatin1Char('.')) {
            return metrics.tightBoundingRect(text).right() <= available;
        }
    }
    return true;
}

// How far from the left of `available` pixels QLabel's drawing starts a line `advance` wide, by
// the horizontal part of `alignment` (one of left, centre and right: see laysOutPlainText).
qreal lineOffset(Qt::Alignment alignment, int available, qreal advance) {
    switch (static_cast<int>(alignment & Qt::AlignHorizontal_Mask)) {
        case Qt::AlignRight:
            return available - advance;
        case Qt::AlignHCenter:
            return (available - advance) / 2;
        default:
            return 0;
    }
}

// Whether `kept` still is the advance of the label's caption: measured of the same text in the
// same font on a device of the same logical dots per inch, by which a font's points become pixels,
// and the same pixel ratio, either of which a move to another screen may change.
bool keptHolds(const CaptionAdvance& kept, const QLabel& label) {
    return kept.caption == label.text() && kept.dpi == label.logicalDpiY() &&
           kept.devicePixelRatio == label.devicePixelRatioF() && kept.font == label.font();
}

}  // namespace

bool CaptionLayout::mirrors(const QString& caption) const {
    return laysOutPlainText(label_) && isPlainLeftToRight(caption);
}

QRect CaptionLayout::changedRect(const QString& after, CaptionAdvance& kept) const {
    const QString before = label_.text();
    if (before.size() != after.size() || before == after || !mirrors(before) || !mirrors(after)) {
        return {};
    }
    // Everything but the changed characters moves when the width changes, and a caption wider
    // than the contents is clipped or broken into lines.
    const QFontMetricsF metrics(label_.font(), &label_);
    const QRect contents = label_.contentsRect();
    // Measuring a caption's advance shapes all of its text again; the old caption's was measured
    // at the call before, as the new one's is here.
    const qreal beforeWidth =
        keptHolds(kept, label_) ? kept.advance : metrics.horizontalAdvance(before);
    const qreal width = metrics.horizontalAdvance(after);
    kept = {after, label_.font(), label_.logicalDpiY(), label_.devicePixelRatioF(), width};
    if (width != beforeWidth || width > contents.width() ||
        !staysOnOneLine(metrics, contents.width(), before) ||
        !staysOnOneLine(metrics, contents.width(), after)) {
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
    const qreal left = contents.left() + lineOffset(label_.alignment(), contents.width(), width) +
                       metrics.horizontalAdvance(after.first(first));
    // The ink of the changed characters as drawn before and after, which may reach past their
    // advances on either side.
    const QRectF ink = metrics.tightBoundingRect(before.sliced(first, end - first)) |
                       metrics.tightBoundingRect(after.sliced(first, end - first));
    // Kerning against the unchanged neighbours may shift the changed characters by a fraction of
    // an em; a glyph also lands at a fractional pixel with an anti-aliased edge around it.
    const qreal kerning = metrics.height() / 10;
    constexpr qreal kInkEdge = 2;
    return ink.translated(left, contents.top() + metrics.ascent())
        .adjusted(-kerning - kInkEdge, -kInkEdge, kerning + kInkEdge, kInkEdge)
        .toAlignedRect();
}

}  // namespace velmora::runtime::qt
