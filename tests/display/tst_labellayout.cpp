// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QTest>
#include <string>
#include <vector>

#include "display/LabelLayout.h"
#include "fakes/RecordingForm.h"

using velmora::display::LayOutLabel;
using velmora::testing::RecordingForm;

namespace {
// Converts the fake's log to a QStringList so that QCOMPARE, on a mismatch, prints both lists
// entry by entry.
QStringList toList(const std::vector<std::string>& log) {
    QStringList list;
    for (const auto& entry : log) {
        list << QString::fromStdString(entry);
    }
    return list;
}

// Compares floats through their nine-significant-digit text, so a check is exact to the bit rather
// than the fuzzy match QCOMPARE applies to floats, and a failure shows the digits.
QString text(float value) {
    return QString::fromStdString(RecordingForm::text(value));
}
}  // namespace

class TestLabelLayout : public QObject {
    Q_OBJECT

private slots:
    void writesInOrderFromFreshReads();
    void fitsOuterSize_data();
    void fitsOuterSize();
    void topUsesWhatTheLabelKept();
    void sameSizeGivesSameWrites();
};

// Height, width, font, then the top from values read back: the order the tick relies on, with the
// width read twice rather than reused.
void TestLabelLayout::writesInOrderFromFreshReads() {
    // The fake's defaults, 9960 by 9345 twips, give a height of 0.9 x 9345 = 8410.5, a width of
    // 0.9 x 9960 = 8964, a font of 9960 / 100 = 99.6 (99.5999985 in single precision) and a top of
    // 8410.5 / 2 - 10 x 99.6 = 3209.25.
    RecordingForm form;
    LayOutLabel(form);
    const QStringList expected = {
        "outerHeight",         "setLabelHeight 8410.5",       "outerWidth",  "setLabelWidth 8964",
        "outerWidth",          "setLabelFontSize 99.5999985", "labelHeight", "labelFontSize",
        "setLabelTop 3209.25",
    };
    QCOMPARE(toList(form.log), expected);
}

void TestLabelLayout::fitsOuterSize_data() {
    QTest::addColumn<float>("outerWidth");
    QTest::addColumn<float>("outerHeight");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("width");
    // The font is compared as whole ten-thousandths, as the fake keeps it, so 996000 means
    // 99.6000.
    QTest::addColumn<qint64>("fontTenThousandths");
    QTest::addColumn<float>("top");

    // Outer sizes in twips, 15 to the pixel.
    QTest::newRow("default window 664 x 623 px")
        << 9960.0F << 9345.0F << 8410.5F << 8964.0F << qint64(996000) << 3209.25F;
    QTest::newRow("600 px wide gives 90 points")
        << 9000.0F << 6000.0F << 5400.0F << 8100.0F << qint64(900000) << 1800.0F;
    QTest::newRow("each pixel of width adds 0.15 points")
        << 9015.0F << 6000.0F << 5400.0F << 8113.5F << qint64(901500) << 1798.5F;
    // The top is 0.45 H - 0.1 W, so here 2025 - 5760 = -3735, and at W = 4.5 H, as in the next
    // row, it is exactly 0.
    QTest::newRow("wider than 4.5 x height puts the top above the client area, unclamped")
        << 57600.0F << 4500.0F << 4050.0F << 51840.0F << qint64(5760000) << -3735.0F;
    QTest::newRow("exactly 4.5 x height puts the top at zero")
        << 45000.0F << 10000.0F << 9000.0F << 40500.0F << qint64(4500000) << 0.0F;
    QTest::newRow("tall and narrow")
        << 3000.0F << 30000.0F << 27000.0F << 2700.0F << qint64(300000) << 13200.0F;
    QTest::newRow("font rounded to four places and half the height to the nearest 0.0001")
        << 12345.67F << 1000.00006F << 900.000061F << 11111.1025F << qint64(1234567)
        << -784.567017F;
}

void TestLabelLayout::fitsOuterSize() {
    QFETCH(float, outerWidth);
    QFETCH(float, outerHeight);
    QFETCH(float, height);
    QFETCH(float, width);
    QFETCH(qint64, fontTenThousandths);
    QFETCH(float, top);

    // Only the outer size varies per row; the label's starting values are never read before the
    // layout has written over them.
    RecordingForm form;
    form.outerWidth = outerWidth;
    form.outerHeight = outerHeight;
    LayOutLabel(form);

    QCOMPARE(text(form.labelHeightNow), text(height));
    QCOMPARE(text(form.labelWidthNow), text(width));
    QCOMPARE(form.fontSizeNow.tenThousandths(), fontTenThousandths);
    QCOMPARE(text(form.labelTopNow), text(top));
}

// A label that keeps heights to whole pixels: the top follows the height it really has.
void TestLabelLayout::topUsesWhatTheLabelKept() {
    RecordingForm form;
    form.heightStep = 15.0F;
    LayOutLabel(form);
    // 8410.5 twips is 560.7 px; the label keeps 561 px, 8415 twips.
    QCOMPARE(text(form.labelHeightNow), QStringLiteral("8415"));
    QCOMPARE(text(form.labelTopNow), QStringLiteral("3211.5"));
}

void TestLabelLayout::sameSizeGivesSameWrites() {
    // A second layout starts from the label left by the first, yet must make the same reads and
    // writes with the same values, so the result depends only on the outer size; with heightStep
    // 15 the written 8410.5 reads back as 8415 both times.
    RecordingForm form;
    form.heightStep = 15.0F;
    LayOutLabel(form);
    const auto first = form.log;
    form.log.clear();
    LayOutLabel(form);
    QCOMPARE(toList(form.log), toList(first));
}

// No QApplication is made: the layout talks only to the fake form.
QTEST_APPLESS_MAIN(TestLabelLayout)
#include "tst_labellayout.moc"
