#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QRawFont>

class QLabel;
class QPaintEvent;

namespace velmora::runtime::qt {

// Draws a label's caption from images of its glyphs, rendered once per font size, instead of
// letting the label fill every glyph's outline again at every paint: Qt's raster engine keeps
// glyph images only up to 64 px, and above that filling the outlines is most of a tick's cost.
// Each image is the glyph as the label itself would draw it at the same subpixel position, with
// the same font, colour and anti-aliasing, so the window's pixels are the same either way.
// Whatever this cannot draw exactly as the label would (right-to-left text, other scripts, a
// line broken other than at a space, glyphs whose edges touch, small or decorated fonts, scaled
// screens, style sheets) is left to the label's own painting.
class CaptionPainter final : public QObject {
public:
    // Handles `label`'s paint events from now on; owned by the label.
    explicit CaptionPainter(QLabel& label);

    // How many glyph images are kept, and how many bytes of them, at most. Within a minute the
    // clock shows about two dozen glyphs at their positions: at the default size they take under
    // a megabyte, maximised on a 3840-pixel screen about a megabyte each.
    static constexpr qsizetype kCachedGlyphs = 48;
    static constexpr qsizetype kCachedBytes = qsizetype(32) << 20;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Glyph {
        QImage image;
        // Where the image's top left lies from the glyph's whole-pixel position.
        QPoint offset;
    };

    bool paint(const QPaintEvent& event);
    Glyph glyph(quint32 index, int x64, int y64);

    QLabel& label_;
    QCache<quint64, Glyph> glyphs_{kCachedBytes};
    // What the cached images were drawn with; a change drops them all.
    QFont font_;
    QColor colour_;
    QPainter::RenderHints hints_;
    QRawFont rawFont_;
};

}  // namespace velmora::runtime::qt
