#pragma once

// The clock's label: a QLabel that shows one caption and draws it cheaply at large sizes.
//
// It draws the caption in its own paintEvent from images of its glyphs instead of filling every
// glyph's outline again at every paint: Qt's raster engine keeps glyph images only up to 64
// device pixels, and above that filling the outlines is most of a tick's cost. Each image is the
// glyph as QLabel itself draws it, at the screen's device pixel ratio (2 on most HiDPI screens,
// also fractional ones such as 1.5), with the same font, colour and anti-aliasing, so the window's
// pixels are the same either way: one image for each place a glyph takes in the window, drawn
// there. And when its caption changes, it repaints only the changed characters where nothing else
// can have moved: from one second to the next usually one digit changes.
//
// It does not draw anything QLabel would draw otherwise. Whatever it cannot place or draw exactly
// as QLabel does (rich text, right-to-left text, other scripts, a line broken other than at a
// space, glyphs whose edges touch, small or decorated fonts, frames, margins, indents, style
// sheets, transforms other than the ratio's scale) is left to QLabel's own painting and, for a
// new caption, to a repaint of the whole label. It keeps no state of the clock's; its design
// attributes are its owner's.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <optional>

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

    // How many glyph images are kept, and how many bytes of them, at most. Within a minute the
    // clock shows about two dozen glyphs at their positions: at the default size they take under
    // a megabyte, maximised on a 3840-pixel screen about a megabyte each.
    static constexpr qsizetype kCachedGlyphs = 48;
    static constexpr qsizetype kCachedBytes = qsizetype(32) << 20;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Glyph {
        QImage image;
        // Where the image's top left lies in the window, in device pixels.
        QPoint offset;
    };
    // A glyph as the label draws it: its index, its origin in the label in 64ths of a logical
    // pixel, and where the label's top left lies in the window in device pixels (at a fractional
    // ratio it may lie between two).
    struct GlyphKey {
        quint32 index;
        int x64;
        int y64;
        qreal labelX;
        qreal labelY;

        friend bool operator==(const GlyphKey& a, const GlyphKey& b) {
            return a.index == b.index && a.x64 == b.x64 && a.y64 == b.y64 && a.labelX == b.labelX &&
                   a.labelY == b.labelY;
        }
        friend size_t qHash(const GlyphKey& key, size_t seed = 0) {
            return qHashMulti(seed, key.index, key.x64, key.y64, key.labelX, key.labelY);
        }
    };

    // Whether QLabel lays its text out as one plain string at the top of its contents, each line
    // aligned left, centred or right within them, with nothing of its own drawn around it. Both
    // the glyph images and the partial repaint rely on this, so it is decided here once.
    bool laysOutPlainText() const;
    // The part of the label to repaint when its caption becomes `after`; empty for all of it.
    QRect changedCaptionRect(const QString& after) const;
    bool paintFromGlyphImages(const QPaintEvent& event);
    void takeFocusOnceCaptioned();
    // The glyph's image; none where it cannot be drawn (outside the window, or no memory).
    std::optional<Glyph> glyph(const GlyphKey& key);

    QCache<GlyphKey, Glyph> glyphs_{kCachedBytes};
    // What the cached images were drawn with; a change drops them all.
    QFont font_;
    QColor colour_;
    QPainter::RenderHints hints_;
    qreal ratio_ = 1;
    QRawFont rawFont_;
    qint64 glyphImagePaints_ = 0;
};

}  // namespace velmora::runtime::qt
