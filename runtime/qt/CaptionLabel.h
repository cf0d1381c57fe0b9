#pragma once

// The clock's label: a QLabel that shows one caption and draws it cheaply at large sizes.
//
// Where it draws, its pixels are QLabel's; where exactness cannot be had, it leaves the case to
// QLabel. The tests prove the first half by comparing its window, pixel for pixel, with a plain
// QLabel's at device pixel ratios 1, 2, 1.5 and 1.25 (tst_captionlabel).
//
// It draws the caption in its own paintEvent from images of its glyphs (GlyphImageCache) instead
// of filling every glyph's outline again at every paint: Qt's raster engine keeps glyph images
// only up to 64 device pixels, and above that filling the outlines is most of a tick's cost. Each
// image is the glyph as QLabel itself draws it at its place in the window (CaptionLayout places
// it as QLabel does). And when its caption changes, it repaints only the changed characters where
// nothing else can have moved: from one second to the next usually one digit changes.
//
// It does not draw anything QLabel would draw otherwise. Whatever it cannot place or draw exactly
// as QLabel does (rich text, right-to-left text, other scripts, a line broken other than at a
// space, glyphs whose edges touch, small or decorated fonts, frames, margins, indents, style
// sheets, transforms other than the ratio's scale) is left to QLabel's own painting and, for a
// new caption, to a repaint of the whole label. It keeps no state of the clock's; its design
// attributes are its owner's. docs/caption-label.md lists the Qt behaviours it relies on.

#include <QLabel>
#include <QString>
#include <cstdint>

#include "runtime/qt/GlyphImageCache.h"

class QPaintEvent;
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

    // How many paints drew the caption from glyph images rather than leaving it to QLabel: lets
    // a test see which of the two drew what it compares.
    qint64 glyphImagePaints() const { return glyphImagePaints_; }

    // The label's two savings: repainting only the changed characters, and drawing from glyph
    // images (which needs the first). The program always has both; the benchmarks set them aside
    // to weigh what each saves, and the pixels stay QLabel's either way.
    enum class Savings : std::uint8_t { ChangedCharactersFromGlyphImages, ChangedCharacters, None };
    void setSavings(Savings savings) { savings_ = savings; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Draws the caption from glyph images; false, having drawn nothing, where that would not give
    // QLabel's pixels.
    bool paintFromGlyphImages(const QPaintEvent& event);
    void takeFocusOnceCaptioned();

    GlyphImageCache glyphs_;
    qint64 glyphImagePaints_ = 0;
    Savings savings_ = Savings::ChangedCharactersFromGlyphImages;
};

}  // namespace velmora::runtime::qt
