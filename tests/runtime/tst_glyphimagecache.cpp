/*
 * Checks a GlyphImageCache that is given the font, colour, render hints and device pixel ratio
 * through use, then a raw font through adopt, and is then asked for one glyph's image at a
 * position in 64ths of a pixel plus a widget offset. One test draws the digit 7 straight onto an
 * opaque background, blends the cached image at its offset onto the same background, and requires
 * the two to match pixel for pixel. The others check that count falls to zero when any setting
 * changes, that adopt refuses a second raw font until new settings arrive, and that a glyph
 * starting left of the window gets no image.
 */
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QTest>
#include <QTransform>

#include "runtime/qt/GlyphImageCache.h"

using velmora::runtime::qt::GlyphImageCache;

namespace {

// The clock's font at its default size, in pixels so that no screen's resolution enters.
QFont clockFont(int pixels = 133) {
    QFont font(QStringLiteral("Arial"));
    // Size 133 is used by every test; the "another font size" row uses 134, one pixel more, to
    // count as a changed setting.
    font.setPixelSize(pixels);
    return font;
}

quint32 glyphOf(const QRawFont& font, const QString& character) {
    // value(0) yields 0 instead of failing when the string maps to no glyph index.
    return font.glyphIndexesForString(character).value(0);
}

// Both images in the pixel-for-pixel comparison are of this size.
constexpr QSize kWindow(900, 700);
const QColor kRed(255, 0, 0);

// Whether every outermost row and column of `image` has a pixel the glyph covers.
bool trimmedToInk(const QImage& image) {
    // A pixel whose QRgb is zero counts as blank; any other value, however faint, counts as ink.
    // An image with no rows or columns leaves all four flags false, so it fails.
    const auto covered = [&](int x, int y) { return image.pixel(x, y) != 0; };
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    for (int x = 0; x < image.width(); ++x) {
        top = top || covered(x, 0);
        bottom = bottom || covered(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        left = left || covered(0, y);
        right = right || covered(image.width() - 1, y);
    }
    return top && bottom && left && right;
}

}  // namespace

class TestGlyphImageCache : public QObject {
    Q_OBJECT

private slots:
    void anImageOnABackgroundIsTheGlyphFilledThere_data();
    void anImageOnABackgroundIsTheGlyphFilledThere();
    void aChangedSettingDropsEveryImage_data();
    void aChangedSettingDropsEveryImage();
    void theImagesAreOfOneRawFontUntilTheSettingsChange();
    void aGlyphThatWouldStartOutsideTheWindowHasNoImage();
};

void TestGlyphImageCache::anImageOnABackgroundIsTheGlyphFilledThere_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPointF>("widget");
    QTest::addColumn<QPoint>("glyph64");

    // glyph64 is the glyph's position in 64ths of a pixel: (0, 7680) is exactly (0, 120), and
    // (6421, 7680) is (100.328125, 120).
    QTest::newRow("a ratio of 1, all on whole pixels") << 1.0 << QPointF(16, 8) << QPoint(0, 7680);
    QTest::newRow("a ratio of 1, the glyph at a fraction of a pixel")
        << 1.0 << QPointF(16, 8) << QPoint(6421, 7680);
    // The transform scales by the ratio and then adds the widget offset, so a glyph at 100.328125
    // lands at 2 × 100.328125 + 32 = 232.65625 device pixels.
    QTest::newRow("a ratio of 2") << 2.0 << QPointF(32, 16) << QPoint(6421, 7680);
    // At 25.5 and 13.5 the widget's origin sits halfway between device pixels, so the cache must
    // handle a fractional widget offset as well.
    QTest::newRow("a ratio of 1.5, the widget between two device pixels")
        << 1.5 << QPointF(25.5, 13.5) << QPoint(6421, 7680);
    // 7710 is 120.46875 px, so the baseline also falls between pixels.
    QTest::newRow("a ratio of 1.25, the widget between two device pixels")
        << 1.25 << QPointF(21.25, 11.25) << QPoint(6421, 7710);
}

// The image blended onto an opaque background gives the pixels that filling the glyph's outline
// there gives, and keeps no row or column the glyph leaves blank.
void TestGlyphImageCache::anImageOnABackgroundIsTheGlyphFilledThere() {
    QFETCH(qreal, ratio);
    QFETCH(QPointF, widget);
    QFETCH(QPoint, glyph64);
    const QFont font = clockFont();
    const QRawFont raw = QRawFont::fromFont(font);
    const QColor background(0x2d, 0x2d, 0x2d);
    QImage filled(kWindow, QImage::Format_RGB32);
    filled.fill(background);
    QPainter::RenderHints hints;
    {
        QPainter painter(&filled);
        // The painter's default hints are handed to the cache, so both drawings antialias alike.
        hints = painter.renderHints();
        painter.setPen(kRed);
        // The reference drawing places the glyph through the ratio and then the widget offset, the
        // placement the cache's image must reproduce.
        painter.setTransform(QTransform(ratio, 0, 0, ratio, widget.x(), widget.y()));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyphOf(raw, QStringLiteral("7"))});
        run.setPositions({QPointF(glyph64) / 64});
        painter.drawGlyphRun(QPointF(), run);
    }

    GlyphImageCache cache;
    cache.use(font, kRed, hints, ratio);
    QVERIFY(cache.adopt(raw));
    const auto glyph = cache.glyph(
        {glyphOf(raw, QStringLiteral("7")), glyph64.x(), glyph64.y(), widget.x(), widget.y()});
    QVERIFY(glyph.has_value());
    QVERIFY(!glyph->image.isNull());
    // The image must be cropped to the ink: a blank outer row or column fails here.
    QVERIFY(trimmedToInk(glyph->image));
    QImage blended(kWindow, QImage::Format_RGB32);
    blended.fill(background);
    {
        QPainter painter(&blended);
        // drawImage blends the cached image by its alpha onto the background at the returned
        // offset.
        painter.drawImage(glyph->offset, glyph->image);
    }
    // Equality of the two RGB32 images requires every pixel to be identical, not just close.
    QCOMPARE(blended, filled);
}

void TestGlyphImageCache::aChangedSettingDropsEveryImage_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("kept");

    QTest::newRow("the same settings keep the images") << clockFont() << kRed << true << 1.0 << 1;
    QTest::newRow("another font size") << clockFont(134) << kRed << true << 1.0 << 0;
    QTest::newRow("another colour") << clockFont() << QColor(Qt::blue) << true << 1.0 << 0;
    QTest::newRow("other rendering hints") << clockFont() << kRed << false << 1.0 << 0;
    QTest::newRow("another device pixel ratio") << clockFont() << kRed << true << 1.5 << 0;
}

void TestGlyphImageCache::aChangedSettingDropsEveryImage() {
    QFETCH(QFont, font);
    QFETCH(QColor, colour);
    QFETCH(bool, antialiased);
    QFETCH(qreal, ratio);
    QFETCH(int, kept);
    const QRawFont raw = QRawFont::fromFont(clockFont());
    GlyphImageCache cache;
    // One glyph is cached under the reference settings, so count is 1 before the second use.
    cache.use(clockFont(), kRed, QPainter::TextAntialiasing, 1.0);
    QVERIFY(cache.adopt(raw));
    QVERIFY(cache.glyph({glyphOf(raw, QStringLiteral("7")), 0, 7680, 16, 8}).has_value());
    QCOMPARE(cache.count(), 1);

    // Identical settings keep the single image; a change to any one of font size, colour, hints or
    // ratio leaves zero.
    cache.use(font, colour, antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(),
              ratio);
    QCOMPARE(cache.count(), kept);
}

// A glyph from a fallback font has no image among the kept ones; new settings may take another.
void TestGlyphImageCache::theImagesAreOfOneRawFontUntilTheSettingsChange() {
    const QRawFont arial = QRawFont::fromFont(clockFont());
    QFont other(QStringLiteral("DejaVu Serif"));
    other.setPixelSize(133);
    const QRawFont fallback = QRawFont::fromFont(other);
    QVERIFY2(fallback != arial, "the system has a second font");
    GlyphImageCache cache;
    cache.use(clockFont(), kRed, QPainter::TextAntialiasing, 1.0);
    QVERIFY(cache.adopt(arial));
    // A raw font other than the adopted one is refused, and the refusal does not replace the held
    // font, as the next adopt of arial shows.
    QVERIFY(!cache.adopt(fallback));
    QVERIFY(cache.adopt(arial));

    // New settings lift the restriction, and the fallback is then accepted.
    cache.use(other, kRed, QPainter::TextAntialiasing, 1.0);
    QVERIFY(cache.adopt(fallback));
}

void TestGlyphImageCache::aGlyphThatWouldStartOutsideTheWindowHasNoImage() {
    const QRawFont raw = QRawFont::fromFont(clockFont());
    GlyphImageCache cache;
    cache.use(clockFont(), kRed, QPainter::TextAntialiasing, 1.0);
    QVERIFY(cache.adopt(raw));
    // -640 in 64ths is -10 pixels, left of the window at widget offset 0: no image is returned and
    // none is kept.
    QVERIFY(!cache.glyph({glyphOf(raw, QStringLiteral("7")), -640, 7680, 0, 0}).has_value());
    QCOMPARE(cache.count(), 0);
}

// QTEST_MAIN provides the application object that fonts and painters need.
QTEST_MAIN(TestGlyphImageCache)
#include "tst_glyphimagecache.moc"
