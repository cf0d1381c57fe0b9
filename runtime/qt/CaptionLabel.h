// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The clock's label: a QLabel that shows one caption and repaints only what a new caption changes.
//
// QLabel repaints all of itself for a new text, and at the clock's sizes filling every glyph's
// outline again is most of a tick's cost. From one second to the next usually one digit changes,
// so where the old and the new caption lie on one line at the same width (CaptionLayout decides,
// as QLabel would place them), the label repaints only the rectangle of the characters that
// changed, and QLabel draws it. Its pixels are always QLabel's: the tests compare its window,
// pixel for pixel, with a plain QLabel's after each kind of change, at device pixel ratios 1, 2,
// 1.5 and 1.25 (tst_captionlabel).
//
// Whatever CaptionLayout cannot place exactly as QLabel does (rich text, right-to-left text,
// other scripts, a line that may break, frames, margins, indents, style sheets) gets a repaint of
// the whole label. It keeps no state of the clock's; its design attributes are its owner's. It
// does keep (in kept_) the advance CaptionLayout measured of its last caption, since the next
// caption is compared with it and CaptionLayout lasts one call.
// docs/caption-label.md lists the Qt behaviours it relies on.

#include <QLabel>
#include <QString>
#include <cstdint>

#include "runtime/qt/CaptionLayout.h"

class QWidget;

namespace velmora::runtime::qt {

class CaptionLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptionLabel)

public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    ~CaptionLabel() override;

    // Shows `caption` as plain text, as setText would; where the old and the new caption lie on
    // one line at the same width, only the rectangle of the characters that changed is repainted,
    // else the whole label. Once it shows a caption, the label takes the keyboard focus whenever
    // its window becomes active, so that a screen reader landing on the window reads the time
    // (AccessibleCaptionLabel serves it, without announcing every new caption, and has a screen
    // reader that keeps names read it afresh at each new caption).
    void setCaption(const QString& caption);

    // The label's saving: repainting only the changed characters. The program always has it;
    // the benchmarks set it aside to weigh what it saves, and the pixels stay QLabel's either way.
    enum class Savings : std::uint8_t { ChangedCharacters, None };
    void setSavings(Savings savings) { savings_ = savings; }

private:
    void takeFocusOnceCaptioned();

    Savings savings_ = Savings::ChangedCharacters;
    CaptionAdvance kept_;
};

}  // namespace velmora::runtime::qt
