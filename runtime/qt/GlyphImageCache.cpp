#include "runtime/qt/GlyphImageCache.h"

#include <sys/mman.h>

#include <QGlyphRun>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QTransform>

namespace velmora::runtime::qt {

namespace {

// Room around a glyph's outline, in device pixels, for its anti-aliased edge and its offset
// within a pixel.
constexpr int kEdge = 2;

// A transparent canvas of `size` whose memory the system hands out zeroed, a page at a time, when
// it is first written: a glyph drawn on a canvas as large as the window costs only the rows it
// covers. Null where the memory cannot be had.
QImage blankCanvas(QSize size) {
    struct Mapping {
        void* address;
        size_t bytes;
        static void unmap(void* mapping) {
            const auto* m = static_cast<Mapping*>(mapping);
            munmap(m->address, m->bytes);
            delete m;
        }
    };
    if (size.isEmpty()) {
        return {};
    }
    const qsizetype bytesPerLine = qsizetype(size.width()) * qsizetype(sizeof(QRgb));
    const auto bytes = static_cast<size_t>(bytesPerLine * size.height());
    void* address =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) {
        return {};
    }
    auto* mapping = new Mapping{address, bytes};
    QImage canvas(static_cast<uchar*>(address), size.width(), size.height(), bytesPerLine,
                  QImage::Format_ARGB32_Premultiplied, &Mapping::unmap, mapping);
    // A null image never calls its cleanup.
    if (canvas.isNull()) {
        Mapping::unmap(mapping);
    }
    return canvas;
}

// The smallest rectangle of `canvas`, searched from `from` to its bottom right, that holds every
// pixel the glyph covers; empty where it covers none.
QRect ink(const QImage& canvas, QPoint from) {
    const int width = canvas.width();
    int left = width;
    int right = -1;
    int top = canvas.height();
    int bottom = -1;
    for (int y = from.y(); y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = from.x(); x < width; ++x) {
            if (row[x] != 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = y;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void GlyphImageCache::use(const QFont& font, const QColor& colour, QPainter::RenderHints hints,
                          qreal ratio) {
    if (font == font_ && colour == colour_ && hints == hints_ && ratio == ratio_) {
        return;
    }
    glyphs_.clear();
    font_ = font;
    colour_ = colour;
    hints_ = hints;
    ratio_ = ratio;
    rawFont_ = QRawFont();
}

bool GlyphImageCache::adopt(const QRawFont& font) {
    if (!rawFont_.isValid()) {
        rawFont_ = font;
        return true;
    }
    return font == rawFont_;
}

std::optional<GlyphImageCache::Glyph> GlyphImageCache::glyph(const Key& key) {
    if (const Glyph* cached = glyphs_.object(key)) {
        return *cached;
    }
    // The glyph drawn alone as the widget's drawing fills its outline: at its place in the
    // widget, through the same transform to the same device pixels. Drawn elsewhere it may come
    // out otherwise: Qt computes the outline's points in floating point from the glyph's position
    // and the transform's offset before it rounds them to 64ths of a device pixel, and a point
    // about halfway between two 64ths rounds one way or the other by where the glyph lies, which
    // makes an edge pixel here or there a few levels lighter or darker, at most sizes at a ratio
    // above 1 and at a few at a ratio of 1 (by a level or three, with Qt 6.4). So the canvas
    // starts where the window's device pixels start, at every ratio.
    const QTransform toDevice(ratio_, 0, 0, ratio_, key.widgetX, key.widgetY);
    const QPointF position = QPointF(key.x64, key.y64) / kSubpixels;
    const QRect box = toDevice.mapRect(rawFont_.boundingRect(key.index).translated(position))
                          .toAlignedRect()
                          .adjusted(-kEdge, -kEdge, kEdge + 1, kEdge + 1);
    if (box.left() < 0 || box.top() < 0) {
        return std::nullopt;
    }
    QImage canvas = blankCanvas(QSize(box.right() + 1, box.bottom() + 1));
    if (canvas.isNull()) {
        return std::nullopt;
    }
    {
        QPainter painter(&canvas);
        painter.setRenderHints(hints_);
        painter.setPen(colour_);
        painter.setTransform(toDevice);
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes({key.index});
        run.setPositions({position});
        painter.drawGlyphRun(QPointF(), run);
    }
    // Only the pixels the glyph covers are kept and copied at each paint.
    const QRect covered = ink(canvas, box.topLeft());
    Glyph drawn{covered.isEmpty() ? QImage() : canvas.copy(covered), covered.topLeft()};
    // Each entry counts at least its share of the entries kept at most; one larger than the
    // whole cache is drawn but not kept.
    const qsizetype bytes = drawn.image.sizeInBytes();
    glyphs_.insert(key, new Glyph(drawn), qMax(bytes, kCachedBytes / kCachedGlyphs));
    return drawn;
}

}  // namespace velmora::runtime::qt
