// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Where a QLabel puts the characters of its caption, worked out as QLabel's own drawing does, so
// that the part of the label a new caption changes can be known, and whether the label's settings
// and caption let that be known exactly.
//
// It mirrors QLabel for one case only: a plain text on one line, left to right at the top of the
// contents, aligned left, centred or right, with nothing of the label's own drawn around it
// (docs/caption-label.md lists each Qt behaviour this copies and the test that fails when a Qt
// release changes it). mirrors() decides from the label's settings and the caption's characters;
// changedRect() refuses, besides, a caption whose width changes, that does not fit, or that the
// label may break into lines. It draws nothing and changes nothing of the label's; what it
// measures of a new caption it hands back to its caller, who keeps it for the next call (below).

#include <QFont>
#include <QRect>
#include <QString>
#include <QtGlobal>

class QLabel;

namespace velmora::runtime::qt {

// The advance of a caption as changedRect measured it, with everything it depends on: the caption,
// the label's font and the resolution of the label's device. changedRect needs of the old caption
// what it measured of the new one at the call before, so the label keeps this between calls, and
// changedRect uses it only while each of those is still the same: nothing that changes in between
// (a new font, a move to another screen, a caption set by setText) leaves it stale.
// tst_captionlabel::aChangeBetweenCaptionsIsMeasuredAfresh shows a new font and setText.
struct CaptionAdvance {
    QString caption;
    QFont font;
    int dpi = 0;
    qreal devicePixelRatio = 0;
    qreal advance = 0;
};

class CaptionLayout final {
    Q_DISABLE_COPY_MOVE(CaptionLayout)

public:
    explicit CaptionLayout(const QLabel& label) : label_(label) {}

    // Whether the label's placing of `caption` can be mirrored, judged from the label's settings
    // and the caption's characters alone.
    bool mirrors(const QString& caption) const;

    // The part of the label to repaint when its caption becomes `after`, where the old and the
    // new caption lie on one line at the same width; empty for all of it. `kept` is the advance
    // the call before measured, used for the old caption if it still holds; where this call
    // measures the advance of `after`, it leaves it there for the next.
    QRect changedRect(const QString& after, CaptionAdvance& kept) const;

private:
    const QLabel& label_;
};

}  // namespace velmora::runtime::qt
