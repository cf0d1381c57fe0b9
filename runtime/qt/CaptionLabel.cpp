#include "runtime/qt/CaptionLabel.h"

#include <sys/mman.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStyleOption>
#include <QTextLayout>
#include <QTransform>
#include <QVarLengthArray>
#include <cmath>

#include "runtime/qt/AccessibleCaptionLabel.h"

namespace velmora::runtime::qt {

namespace {

// Below this size in device pixels Qt's raster engine keeps glyph images itself, at positions of
// its own choosing.
constexpr int kLargestGlyphQtKeeps = 64;
// Qt lays glyphs out in 64ths of a logical pixel.
constexpr int kSubpixels = 64;
// Room around a glyph's outline, in device pixels, for its anti-aliased edge and its offset
// within a pixel.
constexpr int kEdge = 2;

// Whether QLabel lays `text` out as one left-to-right run in the order of its characters: Latin
// letters, digits, punctuation and spaces, with no controls and nothing that reorders the line.
// A space may still break the line; white space at the end is refused, because a wrapping label
// leaves it out of the line's width when it aligns the line. Both the glyph images and the
// partial repaint rely on this, so it is decided here once.
bool isPlainLeftToRight(const QString& text) {
    if (text.isEmpty() || text.back().isSpace()) {
        return false;
    }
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

// Whether a wrapping label keeps `text`, whose advance fits in `available` pixels, on one line.
// Latin letters, digits, colons and full stops give it nowhere to break. Any other character
// may, and the label breaks there also where the ink of a glyph before it reaches past the
// line's end; only then is the ink measured, because Qt keeps no outlines above 64 px and
// measuring them would cost a sixth of a tick.
bool staysOnOneLine(const QFontMetricsF& metrics, int available, const QString& text) {
    for (const QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(':') && c != QLatin1Char('.')) {
            return metrics.tightBoundingRect(text).right() <= available;
        }
    }
    return true;
}

// How far from the left of `available` pixels QLabel's drawing starts a line `advance` wide, by
// the horizontal part of `alignment` (one of left, centre and right: see laysOutPlainText).
qreal lineOffset(Qt::Alignment alignment, int available, qreal advance) {
    switch (static_cast<int>(alignment & Qt::AlignHorizontal_Mask)) {
        case Qt::AlignRight:
            return available - advance;
        case Qt::AlignHCenter:
            return (available - advance) / 2;
        default:
            return 0;
    }
}

// A position in 64ths of a pixel as Qt's text drawing takes it, which truncates.
int toSubpixels(qreal pixels) {
    return static_cast<int>(pixels * kSubpixels);
}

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

// Whether a style sheet applies to `widget`: its own, an ancestor's or the application's. The
// style that draws by it then places and paints the text as the sheet says.
bool styledBySheet(const QWidget& widget) {
    if (const auto* application = qobject_cast<const QApplication*>(QCoreApplication::instance());
        application != nullptr && !application->styleSheet().isEmpty()) {
        return true;
    }
    for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
        if (!w->styleSheet().isEmpty()) {
            return true;
        }
    }
    return false;
}

}  // namespace

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    // Before anything asks how to describe the label to assistive tools, which Qt remembers.
    AccessibleCaptionLabel::install(*this);
}

CaptionLabel::~CaptionLabel() = default;

bool CaptionLabel::laysOutPlainText() const {
    // A margin, an indent or a frame moves the text within the contents or draws around it; a
    // text control, a mnemonic or a style sheet draws the text otherwise.
    const Qt::Alignment align = alignment();
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    return textFormat() == Qt::PlainText && isEnabled() &&
           (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) ==
               0 &&
           buddy() == nullptr && layoutDirection() == Qt::LeftToRight && frameWidth() == 0 &&
           margin() == 0 && indent() <= 0 && (align & Qt::AlignVertical_Mask) == Qt::AlignTop &&
           (horizontal == Qt::AlignLeft || horizontal == Qt::AlignHCenter ||
            horizontal == Qt::AlignRight) &&
           !styledBySheet(*this);
}

void CaptionLabel::setCaption(const QString& caption) {
    const bool isNew = caption != text();
    const QRect changed = changedCaptionRect(caption);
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

QRect CaptionLabel::changedCaptionRect(const QString& after) const {
    const QString before = text();
    if (before.size() != after.size() || before == after || !laysOutPlainText() ||
        !isPlainLeftToRight(before) || !isPlainLeftToRight(after)) {
        return {};
    }
    // Everything but the changed characters moves when the width changes, and a caption wider
    // than the contents is clipped or broken into lines.
    const QFontMetricsF metrics(font(), this);
    const QRect contents = contentsRect();
    const qreal width = metrics.horizontalAdvance(after);
    if (width != metrics.horizontalAdvance(before) || width > contents.width() ||
        !staysOnOneLine(metrics, contents.width(), before) ||
        !staysOnOneLine(metrics, contents.width(), after)) {
        return {};
    }
    qsizetype first = 0;
    while (before[first] == after[first]) {
        ++first;
    }
    qsizetype end = after.size();
    while (before[end - 1] == after[end - 1]) {
        --end;
    }
    const qreal left = contents.left() + lineOffset(alignment(), contents.width(), width) +
                       metrics.horizontalAdvance(after.first(first));
    // The ink of the changed characters as drawn before and after, which may reach past their
    // advances on either side.
    const QRectF ink = metrics.tightBoundingRect(before.sliced(first, end - first)) |
                       metrics.tightBoundingRect(after.sliced(first, end - first));
    // Kerning against the unchanged neighbours may shift the changed characters by a fraction of
    // an em; a glyph also lands at a fractional pixel with an anti-aliased edge around it.
    const qreal kerning = metrics.height() / 10;
    constexpr qreal kInkEdge = 2;
    return ink.translated(left, contents.top() + metrics.ascent())
        .adjusted(-kerning - kInkEdge, -kInkEdge, kerning + kInkEdge, kInkEdge)
        .toAlignedRect();
}

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (paintFromGlyphImages(*event)) {
        ++glyphImagePaints_;
        return;
    }
    QLabel::paintEvent(event);
}

bool CaptionLabel::paintFromGlyphImages(const QPaintEvent& event) {
    const QString caption = text();
    const QFont captionFont = font();
    const qreal ratio = devicePixelRatioF();
    if (!laysOutPlainText() || !isPlainLeftToRight(caption) || captionFont.underline() ||
        captionFont.overline() || captionFont.strikeOut() ||
        QFontInfo(captionFont).pixelSize() * ratio <= kLargestGlyphQtKeeps ||
        qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) {
        return false;
    }
    QStyleOption option;
    option.initFrom(this);
    const QBrush brush = option.palette.brush(foregroundRole());
    if (brush.style() != Qt::SolidPattern) {
        return false;
    }

    // The lines as the label's drawing lays them out: word-wrapped to the contents' width when
    // the label wraps, left to right, each placed at the top and aligned on its own.
    const QRect contents = contentsRect();
    QTextLayout layout(caption, captionFont, this);
    QTextOption textOption;
    textOption.setTextDirection(Qt::LeftToRight);
    if (!wordWrap()) {
        textOption.setFlags(QTextOption::IncludeTrailingSpaces);
    }
    layout.setTextOption(textOption);
    const qreal leading = QFontMetricsF(captionFont, this).leading();
    qreal height = -leading;
    qreal width = 0;
    bool brokenAtSpaces = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wordWrap() ? qMax(0, contents.width()) : 0x01000000);
        // Each line starts on a whole pixel, below the unrounded height of the lines above.
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        brokenAtSpaces =
            brokenAtSpaces && (line.textStart() == 0 || caption.at(line.textStart() - 1).isSpace());
    }
    layout.endLayout();
    // Text beyond the contents is clipped there, and lines below them are not drawn.
    if (!brokenAtSpaces || width > contents.width() || height >= contents.height()) {
        return false;
    }

    // The label's drawing fills each glyph's outline at device resolution: scaled from the
    // label's pixels by the device pixel ratio and moved by the label's place in the window, which
    // at a fractional ratio may start between two device pixels.
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    if (painter.paintEngine()->type() != QPaintEngine::Raster ||
        toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio ||
        toDevice.m22() != ratio) {
        return false;
    }
    if (captionFont != font_ || brush.color() != colour_ || painter.renderHints() != hints_ ||
        ratio != ratio_) {
        glyphs_.clear();
        font_ = captionFont;
        colour_ = brush.color();
        hints_ = painter.renderHints();
        ratio_ = ratio;
        rawFont_ = QRawFont();
    }

    // The images are shared copies: filling the cache may evict one that this paint still uses.
    struct Placed {
        QImage image;
        QRect area;
    };
    QVarLengthArray<Placed, 16> placed;
    const QPointF labelOrigin(toDevice.dx(), toDevice.dy());
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int lineX = toSubpixels(
            contents.x() + lineOffset(alignment(), contents.width(), line.horizontalAdvance()));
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
                const GlyphKey key{indexes[g], lineX + qRound(positions[g].x() * kSubpixels),
                                   lineY + qRound(positions[g].y() * kSubpixels), labelOrigin.x(),
                                   labelOrigin.y()};
                const std::optional<Glyph> image = glyph(key);
                if (!image) {
                    return false;
                }
                if (!image->image.isNull()) {
                    placed.append({image->image, QRect(image->offset, image->image.size())});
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
    // The images are copied pixel for pixel: with the ratio's scale taken out of the painter's
    // transform, only the label's place in the window is left of it.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const QTransform unscaled = painter.deviceTransform();
    if (unscaled.type() > QTransform::TxTranslate || unscaled.dx() != labelOrigin.x() ||
        unscaled.dy() != labelOrigin.y()) {
        return false;
    }
    for (const Placed& p : placed) {
        // The region to repaint is in the label's pixels; the glyph's area there, rounded
        // outward, takes in every device pixel it covers.
        const QPointF at = QPointF(p.area.topLeft()) - labelOrigin;
        if (event.region().intersects(
                QRectF(at / ratio, QSizeF(p.area.size()) / ratio).toAlignedRect())) {
            painter.drawImage(at, p.image);
        }
    }
    return true;
}

std::optional<CaptionLabel::Glyph> CaptionLabel::glyph(const GlyphKey& key) {
    if (const Glyph* cached = glyphs_.object(key)) {
        return *cached;
    }
    // The glyph drawn alone as the label's drawing fills its outline: at its place in the label,
    // through the same transform to the same device pixels, on transparent pixels in its colour
    // with the coverage as alpha, which blends onto any background as the outline's fill would.
    // Drawn elsewhere it may come out otherwise: Qt computes the outline's points in floating
    // point from the glyph's position and the transform's offset before it rounds them to 64ths
    // of a device pixel, and a point about halfway between two 64ths rounds one way or the other
    // by where the glyph lies, which makes an edge pixel here or there a few levels lighter or
    // darker, at most sizes at a ratio above 1 and at a few at a ratio of 1 (by a level or three,
    // with Qt 6.4). So the canvas starts where the window's device pixels start, at every ratio.
    const QTransform toDevice(ratio_, 0, 0, ratio_, key.labelX, key.labelY);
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
    const int width = canvas.width();
    int left = width;
    int right = -1;
    int top = canvas.height();
    int bottom = -1;
    for (int y = box.top(); y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = box.left(); x < width; ++x) {
            if (row[x] != 0) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = y;
            }
        }
    }
    const QRect ink(QPoint(left, top), QPoint(right, bottom));
    Glyph drawn{ink.isEmpty() ? QImage() : canvas.copy(ink), ink.topLeft()};
    // Each entry counts at least its share of the entries kept at most; one larger than the
    // whole cache is drawn but not kept.
    const qsizetype bytes = drawn.image.sizeInBytes();
    glyphs_.insert(key, new Glyph(drawn), qMax(bytes, kCachedBytes / kCachedGlyphs));
    return drawn;
}

}  // namespace velmora::runtime::qt
