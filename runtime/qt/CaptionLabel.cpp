#include "runtime/qt/CaptionLabel.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QVarLengthArray>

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
        savings_ == Savings::None ? QRect() : CaptionLayout(*this).changedRect(caption);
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

void CaptionLabel::paintEvent(QPaintEvent* event) {
    if (savings_ == Savings::ChangedCharactersFromGlyphImages && paintFromGlyphImages(*event)) {
        ++glyphImagePaints_;
        return;
    }
    QLabel::paintEvent(event);
}

bool CaptionLabel::paintFromGlyphImages(const QPaintEvent& event) {
    const CaptionLayout layout(*this);
    if (!layout.mirrors(text(), CaptionLayout::Mirror::GlyphImages)) {
        return false;
    }
    const std::optional<QList<CaptionLayout::Run>> runs = layout.runs();
    if (!runs) {
        return false;
    }

    // The label's drawing fills each glyph's outline at device resolution: scaled from the
    // label's pixels by the device pixel ratio and moved by the label's place in the window, which
    // at a fractional ratio may start between two device pixels.
    const qreal ratio = devicePixelRatioF();
    QPainter painter(this);
    const QTransform toDevice = painter.deviceTransform();
    if (painter.paintEngine()->type() != QPaintEngine::Raster ||
        toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio ||
        toDevice.m22() != ratio) {
        return false;
    }
    glyphs_.use(font(), palette().color(foregroundRole()), painter.renderHints(), ratio);

    // The images are shared copies: filling the cache may evict one that this paint still uses.
    struct Placed {
        QImage image;
        QRect area;
    };
    QVarLengthArray<Placed, 16> placed;
    const QPointF labelOrigin(toDevice.dx(), toDevice.dy());
    for (const CaptionLayout::Run& run : *runs) {
        // The images are of one font's glyphs; glyphs from a fallback font are left to the label.
        if (!glyphs_.adopt(run.glyphs.rawFont())) {
            return false;
        }
        const QList<quint32> indexes = run.glyphs.glyphIndexes();
        const QList<QPointF> positions = run.glyphs.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            const GlyphImageCache::Key key{
                indexes[g], run.x64 + qRound(positions[g].x() * GlyphImageCache::kSubpixels),
                run.y64 + qRound(positions[g].y() * GlyphImageCache::kSubpixels), labelOrigin.x(),
                labelOrigin.y()};
            const std::optional<GlyphImageCache::Glyph> image = glyphs_.glyph(key);
            if (!image) {
                return false;
            }
            if (!image->image.isNull()) {
                placed.append({image->image, QRect(image->offset, image->image.size())});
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

}  // namespace velmora::runtime::qt
