#include "runtime/qt/CaptionPainter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QLabel>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QRawFont>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QVarLengthArray>
#include <cmath>

namespace velmora::runtime::qt {

namespace {

// Below this size Qt's raster engine keeps glyph images itself, at positions of its own choosing.
constexpr int kLargestGlyphQtKeeps = 64;
// Qt places glyphs in 64ths of a pixel.
constexpr int kSubpixels = 64;
constexpr int kSubpixelBits = 6;
// Room around a glyph's outline for its anti-aliased edge and its subpixel offset.
constexpr int kEdge = 2;

// Whether the label draws its text itself as one plain string, with nothing around it that the
// images would leave out.
bool drawsPlainTextAlone(const QLabel& label) {
    const Qt::Alignment align = label.alignment();
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    return label.textFormat() == Qt::PlainText && label.isEnabled() &&
           (label.textInteractionFlags() &
            (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) == 0 &&
           label.layoutDirection() == Qt::LeftToRight && label.frameWidth() == 0 &&
           label.margin() == 0 && label.indent() <= 0 && label.devicePixelRatioF() == 1.0 &&
           (align & Qt::AlignVertical_Mask) == Qt::AlignTop &&
           (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter) &&
           !label.style()->inherits("QStyleSheetStyle");
}

// Whether every character is one the label's font draws left to right in a single run: Latin
// letters, digits, punctuation and spaces, no controls and nothing that reorders the line.
bool leftToRightLatin(const QString& text) {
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

// A position in 64ths of a pixel as Qt's text drawing takes it, which truncates.
int toSubpixels(qreal pixels) {
    return static_cast<int>(pixels * kSubpixels);
}

}  // namespace

CaptionPainter::CaptionPainter(QLabel& label) : QObject(&label), label_(label) {
    label.installEventFilter(this);
}

bool CaptionPainter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &label_ && event->type() == QEvent::Paint) {
        return paint(*static_cast<QPaintEvent*>(event));
    }
    return false;
}

bool CaptionPainter::paint(const QPaintEvent& event) {
    const QString text = label_.text();
    const QFont font = label_.font();
    if (text.isEmpty() || !drawsPlainTextAlone(label_) || !leftToRightLatin(text) ||
        font.underline() || font.overline() || font.strikeOut() ||
        QFontInfo(font).pixelSize() <= kLargestGlyphQtKeeps ||
        qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) {
        return false;
    }
    QStyleOption option;
    option.initFrom(&label_);
    const QBrush brush = option.palette.brush(label_.foregroundRole());
    if (brush.style() != Qt::SolidPattern) {
        return false;
    }

    // The lines as the label's drawing lays them out: word-wrapped to the contents' width when
    // the label wraps, left to right, each placed at the top and aligned on its own.
    const QRect contents = label_.contentsRect();
    QTextLayout layout(text, font, &label_);
    QTextOption textOption;
    textOption.setTextDirection(Qt::LeftToRight);
    if (!label_.wordWrap()) {
        textOption.setFlags(QTextOption::IncludeTrailingSpaces);
    }
    layout.setTextOption(textOption);
    const qreal leading = QFontMetricsF(font, &label_).leading();
    qreal height = -leading;
    qreal width = 0;
    bool brokenAtSpaces = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label_.wordWrap() ? qMax(0, contents.width()) : 0x01000000);
        // Each line starts on a whole pixel, below the unrounded height of the lines above.
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        brokenAtSpaces =
            brokenAtSpaces && (line.textStart() == 0 || text.at(line.textStart() - 1).isSpace());
    }
    layout.endLayout();
    // Text beyond the contents is clipped there, and lines below them are not drawn.
    if (!brokenAtSpaces || width > contents.width() || height >= contents.height()) {
        return false;
    }

    QPainter painter(&label_);
    if (painter.paintEngine()->type() != QPaintEngine::Raster) {
        return false;
    }
    if (font != font_ || brush.color() != colour_ || painter.renderHints() != hints_) {
        glyphs_.clear();
        font_ = font;
        colour_ = brush.color();
        hints_ = painter.renderHints();
        rawFont_ = QRawFont();
    }

    // The images are shared copies: filling the cache may evict one that this paint still uses.
    struct Placed {
        QImage image;
        QRect area;
    };
    QVarLengthArray<Placed, 16> placed;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal indent = (label_.alignment() & Qt::AlignHCenter) != 0
                                 ? (contents.width() - line.horizontalAdvance()) / 2
                                 : 0;
        const int lineX = toSubpixels(contents.x() + indent);
        const int lineY = toSubpixels(contents.y());
        for (const QGlyphRun& run : line.glyphRuns()) {
            // The images are of one font's glyphs; glyphs from a fallback font are left to the
            // label.
            if (!rawFont_.isValid()) {
                rawFont_ = run.rawFont();
            } else if (run.rawFont() != rawFont_) {
                return false;
            }
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < indexes.size(); ++g) {
                const int x = lineX + qRound(positions[g].x() * kSubpixels);
                const int y = lineY + qRound(positions[g].y() * kSubpixels);
                const Glyph image = glyph(indexes[g], x, y);
                if (!image.image.isNull()) {
                    const QPoint at(x >> kSubpixelBits, y >> kSubpixelBits);
                    placed.append({image.image, QRect(at + image.offset, image.image.size())});
                }
            }
        }
    }
    // Where two glyphs' edges share a pixel the label fills both outlines at once, which blends
    // that pixel otherwise than two images do.
    for (qsizetype a = 0; a < placed.size(); ++a) {
        for (qsizetype b = a + 1; b < placed.size(); ++b) {
            if (placed[a].area.intersects(placed[b].area)) {
                return false;
            }
        }
    }
    for (const Placed& p : placed) {
        if (event.region().intersects(p.area)) {
            painter.drawImage(p.area.topLeft(), p.image);
        }
    }
    return true;
}

CaptionPainter::Glyph CaptionPainter::glyph(quint32 index, int x64, int y64) {
    const int fractionX = x64 & (kSubpixels - 1);
    const int fractionY = y64 & (kSubpixels - 1);
    const quint64 key = (quint64(index) << (2 * kSubpixelBits)) |
                        quint64(fractionX << kSubpixelBits) | quint64(fractionY);
    if (const Glyph* cached = glyphs_.object(key)) {
        return *cached;
    }
    // The glyph drawn alone at the same fraction of a pixel, the same way the label's drawing
    // fills its outline: on transparent pixels its colour with the coverage as alpha, which
    // blends onto any background as the outline's fill would.
    const QRect box =
        rawFont_.boundingRect(index).toAlignedRect().adjusted(-kEdge, -kEdge, kEdge + 1, kEdge + 1);
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(hints_);
        painter.setPen(colour_);
        QGlyphRun run;
        run.setRawFont(rawFont_);
        run.setGlyphIndexes({index});
        run.setPositions({QPointF(qreal(fractionX) / kSubpixels - box.x(),
                                  qreal(fractionY) / kSubpixels - box.y())});
        painter.drawGlyphRun(QPointF(), run);
    }
    // Only the pixels the glyph covers are kept and copied at each paint.
    const int width = image.width();
    int left = width;
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (row[x] != 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = y;
            }
        }
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    Glyph drawn{ink.isEmpty() ? QImage() : image.copy(ink), box.topLeft() + ink.topLeft()};
    // Each entry counts at least its share of the entries kept at most; one larger than the
    // whole cache is drawn but not kept.
    const auto bytes = static_cast<qsizetype>(drawn.image.sizeInBytes());
    glyphs_.insert(key, new Glyph(drawn), qMax(bytes, kCachedBytes / kCachedGlyphs));
    return drawn;
}

}  // namespace velmora::runtime::qt
