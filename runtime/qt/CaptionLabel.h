#pragma once

// The clock's label: a QLabel that shows one caption and draws it cheaply at large sizes.
//
// It draws the caption in its own paintEvent from images of its glyphs, rendered once per font
// size, instead of filling every glyph's outline again at every paint: Qt's raster engine keeps
// glyph images only up to 64 px, and above that filling the outlines is most of a tick's cost.
// Each image is the glyph as QLabel itself would draw it at the same subpixel position, with the
// same font, colour and anti-aliasing, so the window's pixels are the same either way. And when
// its caption changes, it repaints only the changed characters where nothing else can have moved:
// from one second to the next usually one digit changes.
//
// It does not draw anything QLabel would draw otherwise. Whatever it cannot place or draw exactly
// as QLabel does (rich text, right-to-left text, other scripts, a line broken other than at a
// space, glyphs whose edges touch, small or decorated fonts, frames, margins, indents, style
// sheets) is left to QLabel's own painting and, for a new caption, to a repaint of the whole
// label. On a scaled screen QLabel draws the glyphs itself, but only the changed characters are
// repainted there too. It keeps no state of the clock's; its design attributes are its owner's.

#include <QCache>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>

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
    // (AccessibleCaptionLabel serves it, without announcing every new caption).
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
        // Where the image's top left lies from the glyph's whole-pixel position.
        QPoint offset;
    };

    // Whether QLabel lays its text out as one plain string at the top of its contents, each line
    // aligned left, centred or right within them, with nothing of its own drawn around it. Both
    // the glyph images and the partial repaint rely on this, so it is decided here once.
    bool laysOutPlainText() const;
    // The part of the label to repaint when its caption becomes `after`; empty for all of it.
    QRect changedCaptionRect(const QString& after) const;
    bool paintFromGlyphImages(const QPaintEvent& event);
    void takeFocusOnceCaptioned();
    Glyph glyph(quint32 index, int x64, int y64);

    QCache<quint64, Glyph> glyphs_{kCachedBytes};
    // What the cached images were drawn with; a change drops them all.
    QFont font_;
    QColor colour_;
    QPainter::RenderHints hints_;
    QRawFont rawFont_;
    qint64 glyphImagePaints_ = 0;
};

}  // namespace velmora::runtime::qt
