// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/CaptionLabel.h"

#include <QRect>

#include "runtime/qt/AccessibleCaptionLabel.h"
#include "runtime/qt/CaptionLayout.h"

namespace velmora::runtime::qt {

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    // Before anything asks how to describe the label to assistive tools, which Qt remembers.
    AccessibleCaptionLabel::install(*this);
}

CaptionLabel::~CaptionLabel() = default;

void CaptionLabel::setCaption(const QString& caption) {
    const bool isNew = caption != text();
    const QRect changed =
        savings_ == Savings::None ? QRect() : CaptionLayout(*this).changedRect(caption, kept_);
    if (changed.isEmpty()) {
        setText(caption);
    } else {
        // A new text makes QLabel repaint all of itself, which at a large size costs milliseconds
        // for pixels that mostly stay as they are.
        const bool updatesWereDisabled = testAttribute(Qt::WA_UpdatesDisabled);
        setAttribute(Qt::WA_UpdatesDisabled, true);
        setText(caption);
        setAttribute(Qt::WA_UpdatesDisabled, updatesWereDisabled);
        update(changed);
    }
    takeFocusOnceCaptioned();
    if (isNew) {
        AccessibleCaptionLabel::captionChanged(*this);
    }
}

void CaptionLabel::takeFocusOnceCaptioned() {
    if (text().isEmpty() || window()->focusWidget() == this) {
        return;
    }
    // A screen reader that lands on the window reads what has the focus; the window has no other
    // control, so the label becomes its focus widget and has the focus whenever the window is
    // active. Before its first caption the label is left out, so that the window's own name is
    // read rather than an empty label. It keeps no focus policy: a QLabel with one draws its text
    // through a text document, at twice the cost and with other line breaks.
    setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace velmora::runtime::qt
