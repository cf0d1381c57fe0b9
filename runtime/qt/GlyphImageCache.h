#pragma once

// Images of one font's glyphs, each drawn exactly as Qt's raster engine fills the glyph's outline
// at one place in a window, so that copying the image there gives the window the same pixels.
//
// Qt rounds the points of a glyph's outline by where the glyph lies in the window, so an image is
// kept for each place a glyph takes (its index, its origin in its widget in 64ths of a logical
// pixel, and where the widget's top left lies in the window in device pixels), drawn there, on
// transparent pixels in the text's colour with the coverage as alpha, which blends onto any
// background as the outline's fill would. Only the pixels a glyph covers are kept. Changing the
// font, the colour, the rendering hints or the device pixel ratio drops every image.
//
// It needs no widget and knows nothing of labels: it does not lay text out, decide whether an
// image may stand in for a widget's own drawing, or check that two glyphs' images do not overlap.
// Those are its user's (CaptionLabel's, with CaptionLayout).

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <optional>

namespace velmora::runtime::qt {

class GlyphImageCache final {
    Q_DISABLE_COPY_MOVE(GlyphImageCache)

public:
    // How many glyph images are kept, and how many bytes of them, at most. Within a minute the
    // clock shows 22 glyphs at their places: half a megabyte of images at the default size,
    // 15 MiB maximised on a 3840-pixel screen (at a ratio of 1).
    static constexpr qsizetype kCachedGlyphs = 48;
    static constexpr qsizetype kCachedBytes = qsizetype(32) << 20;

    // Qt lays glyphs out in 64ths of a logical pixel, and keys place them so.
    static constexpr int kSubpixels = 64;

    // A glyph at one place: its index in the font, its origin in the widget in 64ths of a logical
    // pixel, and where the widget's top left lies in the window in device pixels (at a fractional
    // ratio it may lie between two).
    struct Key {
        quint32 index;
        int x64;
        int y64;
        qreal widgetX;
        qreal widgetY;

        friend bool operator==(const Key& a, const Key& b) {
            return a.index == b.index && a.x64 == b.x64 && a.y64 == b.y64 &&
                   a.widgetX == b.widgetX && a.widgetY == b.widgetY;
        }
        friend size_t qHash(const Key& key, size_t seed = 0) {
            return qHashMulti(seed, key.index, key.x64, key.y64, key.widgetX, key.widgetY);
        }
    };

    struct Glyph {
        // Null for a glyph that covers no pixel, such as a space.
        QImage image;
        // Where the image's top left lies in the window, in device pixels.
        QPoint offset;
    };

    GlyphImageCache() = default;

    // Draws the images that follow with these settings; any change from the last ones drops every
    // image kept and forgets the raw font.
    void use(const QFont& font, const QColor& colour, QPainter::RenderHints hints, qreal ratio);

    // Takes `font` as the raw font of the images from now on when none is taken yet; false when
    // another is (a fallback font's glyphs, which these images do not cover).
    bool adopt(const QRawFont& font);

    // The glyph's image, drawn now unless kept; none where it cannot be drawn (it would start
    // outside the window, or there is no memory for it).
    std::optional<Glyph> glyph(const Key& key);

    // How many images are kept, and what they cost: each counts its bytes, but at least its share
    // of kCachedBytes among kCachedGlyphs.
    qsizetype count() const { return glyphs_.count(); }
    qsizetype totalCost() const { return glyphs_.totalCost(); }

private:
    QCache<Key, Glyph> glyphs_{kCachedBytes};
    // What the kept images were drawn with.
    QFont font_;
    QColor colour_;
    QPainter::RenderHints hints_;
    qreal ratio_ = 1;
    QRawFont rawFont_;
};

}  // namespace velmora::runtime::qt
