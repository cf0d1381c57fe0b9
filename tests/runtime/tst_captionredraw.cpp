/*
 * Tests changedCaptionRect on its own, with no widget. For each pair of captions, the before and
 * after texts are drawn into images the size of the label's contents, and the returned rectangle
 * is checked against every pixel that differs between them. The rectangle must hold all of those
 * pixels while staying within one line and a few characters. A second set of rows covers cases
 * where other characters may move or nothing is kept; there the function must return an empty
 * rectangle, which stands for redrawing the whole label.
 */
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "runtime/qt/CaptionRedraw.h"

using velmora::runtime::qt::changedCaptionRect;

namespace {

// Origin at 0,0, so image pixel coordinates and the rectangle passed to changedCaptionRect are the
// same space.
constexpr QRect kContents(0, 0, 597, 561);

// Both changedCaptionRect's metrics and drawn use this font; were they to differ, the measured
// rectangle and the drawn pixels would not line up.
QFont clockFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(99.6);
    return font;
}

// `text` drawn as a label draws it, red on white.
QImage drawn(const QString& text, Qt::Alignment alignment) {
    QImage image(kContents.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(clockFont());
    painter.setPen(Qt::red);
    // Word wrap is on, as on the label, so the drawing breaks lines where the label would.
    painter.drawText(kContents, static_cast<int>(alignment | Qt::TextWordWrap), text);
    return image;
}

// The smallest rectangle that holds every pixel in which the two images differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    // Starts as a null rectangle, and a union with a null rectangle gives the other one, so equal
    // images leave it empty. Both images share kContents' size, so indexing b with a's bounds
    // stays inside.
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // For example, differing pixels at (10,5) and (12,7) give QRect(10,5,3,3).
                differing |= QRect(x, y, 1, 1);
            }
        }
    }
    return differing;
}

}  // namespace

class TestCaptionRedraw : public QObject {
    Q_OBJECT

private slots:
    void theRectangleHoldsExactlyTheChangedCharacters_data();
    void theRectangleHoldsExactlyTheChangedCharacters();
    void whatMayMoveOtherCharactersRedrawsAll_data();
    void whatMayMoveOtherCharactersRedrawsAll();
};

void TestCaptionRedraw::theRectangleHoldsExactlyTheChangedCharacters_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");
    // How many characters, at most, the rectangle may span: the changed ones and the margin for
    // kerning and anti-aliasing, not their unchanged neighbours.
    QTest::addColumn<int>("span");

    // Flags combined as plain ints to fill the int column; the test casts them back to
    // Qt::Alignment.
    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int right = Qt::AlignRight | Qt::AlignTop;
    QTest::newRow("the last digit, centred") << "17:00:00"
                                             << "17:00:01" << centred << 2;
    QTest::newRow("the first digit, centred") << "07:00:00"
                                              << "17:00:00" << centred << 2;
    QTest::newRow("a digit in the middle, centred") << "17:09:59"
                                                    << "17:10:59" << centred << 3;
    QTest::newRow("the last digit, on the left") << "17:00:00"
                                                 << "17:00:01" << left << 2;
    QTest::newRow("the last digit, on the right") << "17:00:00"
                                                  << "17:00:01" << right << 2;
    QTest::newRow("every character") << "09:59:59"
                                     << "10:00:00" << centred << 9;
    QTest::newRow("a designator's letter in one line") << "5:00AM"
                                                       << "5:00PM" << centred << 2;
}

void TestCaptionRedraw::theRectangleHoldsExactlyTheChangedCharacters() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    QFETCH(int, span);
    const QFontMetricsF metrics(clockFont());
    const auto align = static_cast<Qt::Alignment>(alignment);

    const QRect rect = changedCaptionRect(metrics, kContents, align, before, after);
    const QRect differing = differingPixels(drawn(before, align), drawn(after, align));
    // A row whose captions draw identically would make the checks below prove nothing.
    QVERIFY(!differing.isEmpty());
    QVERIFY2(rect.contains(differing), "every changed pixel is redrawn");
    // The width bound is span times the widest glyph: with a span of 2, one changed digit fits
    // with room for its kerning and anti-aliasing, but its unchanged neighbours do not.
    QVERIFY2(rect.width() <= span * metrics.maxWidth(), "unchanged characters are left alone");
    QVERIFY2(rect.height() <= metrics.height(), "only the line is redrawn");
}

void TestCaptionRedraw::whatMayMoveOtherCharactersRedrawsAll_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("a longer text") << "9:59:59"
                                   << "10:00:00" << centred;
    QTest::newRow("a narrower text of the same length") << "5:00AM"
                                                        << "5:00am" << centred;
    QTest::newRow("a space, where the line may break") << "5:00:00 PM"
                                                       << "5:00:01 PM" << centred;
    QTest::newRow("digits of a right-to-left script")
        << QString::fromUtf8("١٧:٠٠:٠٠") << QString::fromUtf8("١٧:٠٠:٠١") << centred;
    QTest::newRow("wider than the contents") << "17:00:00:17:00:00"
                                             << "17:00:00:17:00:01" << centred;
    QTest::newRow("centred vertically") << "17:00:00"
                                        << "17:00:01" << int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("justified") << "17:00:00"
                               << "17:00:01" << int(Qt::AlignJustify | Qt::AlignTop);
    // The same caption also yields an empty rectangle here, even though nothing needs drawing.
    QTest::newRow("the same caption") << "17:00:00"
                                      << "17:00:00" << centred;
    QTest::newRow("no caption before") << ""
                                       << "17:00:00" << centred;
}

void TestCaptionRedraw::whatMayMoveOtherCharactersRedrawsAll() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    const QRect rect = changedCaptionRect(QFontMetricsF(clockFont()), kContents,
                                          static_cast<Qt::Alignment>(alignment), before, after);
    // An empty rectangle is the function's way of asking for the whole label to be redrawn.
    QVERIFY2(rect.isEmpty(), "the whole label is redrawn");
}

QTEST_MAIN(TestCaptionRedraw)
#include "tst_captionredraw.moc"
