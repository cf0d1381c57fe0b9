// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "PaintRecorder.h"
#include "runtime/qt/CaptionLabel.h"
#include "support/Eventually.h"

using velmora::runtime::qt::CaptionLabel;
using velmora::testing::PaintRecorder;

namespace {

constexpr QRect kContents(0, 0, 597, 561);

QFont clockFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(99.6);
    return font;
}

// `text` drawn as a label draws it, red on white.
QImage drawn(const QString& text, Qt::Alignment alignment, const QFont& font = clockFont()) {
    QImage image(kContents.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(kContents, static_cast<int>(alignment | Qt::TextWordWrap), text);
    return image;
}

// The smallest rectangle that holds every pixel in which the two images differ.
QRect differingPixels(const QImage& a, const QImage& b) {
    QRect differing;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                differing |= QRect(x, y, 1, 1);
            }
        }
    }
    return differing;
}

// The clock's window and label as they are at the default size: a large red text, centred at the
// top of a label that may break it into lines.
struct ClockFixture {
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);

    ClockFixture() {
        window.resize(662, 598);
        window.setAutoFillBackground(true);
        label->setGeometry(16, 214, 597, 561);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        label->setPalette(palette);
        // The label paints no background; the window's shows through it.
        label->setAutoFillBackground(false);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setFont(clockFont());
    }

    // What the window shows now, in device pixels. The offscreen platform shows the backing
    // store's image as it is; its grab of a window is a copy of that image, but cut to the
    // window's size in logical pixels, a part of it at a device pixel ratio above 1.
    QImage shown() const {
        const QPaintDevice* device = window.backingStore()->paintDevice();
        if (QGuiApplication::platformName() != QLatin1String("offscreen") ||
            device->devType() != QInternal::Image) {
            return window.screen()
                ->grabWindow(window.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        }
        const QSize size = window.size() * window.devicePixelRatioF();
        return static_cast<const QImage*>(device)
            ->copy(QRect(QPoint(), size))
            .convertToFormat(QImage::Format_RGB32);
    }
    // The window drawn afresh with a plain QLabel of the same settings and caption in the
    // label's place: what the toolkit itself draws, which the label has to match.
    QImage drawnByAPlainLabel() {
        QLabel plain(&window);
        plain.setGeometry(label->geometry());
        plain.setPalette(label->palette());
        plain.setAutoFillBackground(label->autoFillBackground());
        plain.setAlignment(label->alignment());
        plain.setWordWrap(label->wordWrap());
        plain.setTextFormat(label->textFormat());
        plain.setFont(label->font());
        plain.setText(label->text());
        label->hide();
        plain.show();
        QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        label->show();
        return image;
    }
};

// After the label's caption became `after` from `before`: that it repainted what `redrawn` says
// ("part", "all" or "nothing"; a part at most `span` characters wide) and every pixel that
// changed, and that the window shows what a plain QLabel shows.
void verifyRepaint(ClockFixture& fixture, PaintRecorder& recorder, const QString& before,
                   const QString& after, const QString& redrawn, int span) {
    const Qt::Alignment align = fixture.label->alignment();
    const QFont font = fixture.label->font();
    if (redrawn == u"nothing") {
        QTest::qWait(50);
        QCOMPARE(recorder.paints, 0);
    } else {
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }
    // Taken before drawing the window afresh, which paints all of it again. Where the label
    // reaches past its window, only the part inside is ever painted.
    const bool allRepainted = recorder.covers(fixture.label->visibleRegion());
    const QRect part = recorder.painted.boundingRect();
    const QRect differing =
        redrawn == u"part" ? differingPixels(drawn(before, align, font), drawn(after, align, font))
                           : QRect();
    const bool changedRepainted = recorder.covers(differing);
    QCOMPARE(fixture.shown(), fixture.drawnByAPlainLabel());

    if (redrawn == u"all") {
        QVERIFY2(allRepainted, "the whole label is repainted");
    } else if (redrawn == u"part") {
        QVERIFY(!differing.isEmpty());
        QVERIFY2(changedRepainted, "every changed pixel is repainted");
        const QFontMetricsF metrics(font);
        QVERIFY2(part.width() <= span * metrics.maxWidth(), "unchanged characters are left alone");
        QVERIFY2(part.height() <= metrics.height(), "only the line is repainted");
    }
}

}  // namespace

class TestCaptionLabel : public QObject {
    Q_OBJECT

private slots:
    void aNewCaptionRepaintsWhatItChanges_data();
    void aNewCaptionRepaintsWhatItChanges();
    void aChangeBetweenCaptionsIsMeasuredAfresh_data();
    void aChangeBetweenCaptionsIsMeasuredAfresh();
    void theSavingCanBeSetAside_data();
    void theSavingCanBeSetAside();
    void aStyleSheetRepaintsTheWholeLabel_data();
    void aStyleSheetRepaintsTheWholeLabel();
};

// What a new caption repaints, and that the window then shows what a plain QLabel shows.
void TestCaptionLabel::aNewCaptionRepaintsWhatItChanges_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");
    // "part": the changed characters; "all": the whole label; or "nothing".
    QTest::addColumn<QString>("redrawn");
    // For a part, how many characters wide the repaint may be at most: the changed ones and the
    // margin for kerning and anti-aliasing, not their unchanged neighbours.
    QTest::addColumn<int>("span");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int right = Qt::AlignRight | Qt::AlignTop;
    // Where nothing else can have moved, only the changed characters.
    QTest::newRow("the last digit of a centred caption changes")
        << "17:00:00"
        << "17:00:01" << centred << "part" << 2;
    QTest::newRow("the first digit of a centred caption changes")
        << "07:00:00"
        << "17:00:00" << centred << "part" << 2;
    QTest::newRow("a digit in the middle of a centred caption changes")
        << "17:09:59"
        << "17:10:59" << centred << "part" << 3;
    QTest::newRow("two digits apart change: the repaint spans them")
        << "17:09:59"
        << "17:10:00" << centred << "part" << 6;
    QTest::newRow("the last digit of a caption on the left changes")
        << "17:00:00"
        << "17:00:01" << left << "part" << 2;
    QTest::newRow("the last digit of a caption on the right changes")
        << "17:00:00"
        << "17:00:01" << right << "part" << 2;
    QTest::newRow("every character changes at the same width")
        << "09:59:59"
        << "10:00:00" << centred << "part" << 9;
    QTest::newRow("a designator's letter changes in a caption of one line")
        << "5:00AM"
        << "5:00PM" << centred << "part" << 2;
    QTest::newRow("a space cannot break a caption that fits on one line")
        << "5:00 PM"
        << "5:01 PM" << centred << "part" << 2;
    // Where anything else may have moved, all of the label.
    QTest::newRow("a longer caption moves the others") << "9:59:59"
                                                       << "10:00:00" << centred << "all" << 0;
    QTest::newRow("a narrower caption of the same length moves the others")
        << "5:00AM"
        << "5:00am" << centred << "all" << 0;
    QTest::newRow("a space may break a caption wider than the label")
        << "5:00:00 PM"
        << "5:00:01 PM" << centred << "all" << 0;
    QTest::newRow("white space at the end is left out of the centred line's width")
        << "17:00 "
        << "17:01 " << centred << "all" << 0;
    QTest::newRow("digits of a right-to-left script may be reordered")
        << QString::fromUtf8("١٧:٠٠:٠٠") << QString::fromUtf8("١٧:٠٠:٠١") << centred << "all" << 0;
    QTest::newRow("a caption wider than the label is clipped or broken")
        << "17:00:00:17:00:00"
        << "17:00:00:17:00:01" << centred << "all" << 0;
    QTest::newRow("a caption centred vertically moves with its height")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignHCenter | Qt::AlignVCenter) << "all" << 0;
    QTest::newRow("a justified caption spreads over the line")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignJustify | Qt::AlignTop) << "all" << 0;
    QTest::newRow("a first caption has nothing to keep") << ""
                                                         << "17:00:00" << centred << "all" << 0;
    QTest::newRow("the same caption again: nothing to repaint")
        << "17:00:00"
        << "17:00:00" << centred << "nothing" << 0;
}

void TestCaptionLabel::aNewCaptionRepaintsWhatItChanges() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    QFETCH(QString, redrawn);
    QFETCH(int, span);
    const auto align = static_cast<Qt::Alignment>(alignment);
    ClockFixture fixture;
    fixture.label->setAlignment(align);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);
    if (!before.isEmpty()) {
        fixture.label->setCaption(before);
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }

    recorder.clear();
    fixture.label->setCaption(after);
    QCOMPARE(fixture.label->text(), after);
    verifyRepaint(fixture, recorder, before, after, redrawn, span);
}

// The label keeps what it measured of its caption for the next one. A change in between that
// alters that measure has to be measured afresh: taken from before the change, the old measure
// places the new caption wrongly or forgoes the saving.
void TestCaptionLabel::aChangeBetweenCaptionsIsMeasuredAfresh_data() {
    // A caption of the same width as `before`, so that the label measures `before` and keeps it.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("before");
    // "font": a smaller font; else the caption set by plain setText.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("redrawn");
    QTest::addColumn<int>("span");

    // "5:00AM" as wide as "5:00PM" in the font, where "5:00am" is narrower and centred elsewhere
    // (asserted below, as another font could have them differ).
    QTest::newRow("a caption set by setText in between moves the others") << "4:59AM"
                                                                          << "5:00AM"
                                                                          << "5:00am"
                                                                          << "5:00PM"
                                                                          << "all" << 0;
    QTest::newRow("a new font in between is measured in the new font") << "16:59:59"
                                                                       << "17:00:00"
                                                                       << "font"
                                                                       << "17:00:01"
                                                                       << "part" << 2;
}

void TestCaptionLabel::aChangeBetweenCaptionsIsMeasuredAfresh() {
    QFETCH(QString, first);
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(QString, after);
    QFETCH(QString, redrawn);
    QFETCH(int, span);
    ClockFixture fixture;
    // The row's premise, which the font decides: the captions set around the change are as wide as
    // each other, so that the label keeps its measure; and a caption set by setText is not, so that
    // only its measure, taken afresh, tells the label to repaint all of itself. Under a font that
    // breaks it, the label's own measure would give the row's result by chance.
    const QFontMetricsF metrics(fixture.label->font(), fixture.label);
    QCOMPARE(metrics.horizontalAdvance(first), metrics.horizontalAdvance(before));
    QCOMPARE(metrics.horizontalAdvance(after), metrics.horizontalAdvance(before));
    if (change != u"font") {
        QVERIFY2(metrics.horizontalAdvance(change) != metrics.horizontalAdvance(before),
                 "the caption set by setText is of another width");
    }
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);
    fixture.label->setCaption(first);
    EVENTUALLY_VERIFY(recorder.paints > 0);
    recorder.clear();
    fixture.label->setCaption(before);
    EVENTUALLY_VERIFY(recorder.paints > 0);

    recorder.clear();
    QString shown = before;
    if (change == u"font") {
        QFont font = clockFont();
        font.setPointSizeF(72);
        fixture.label->setFont(font);
    } else {
        shown = change;
        fixture.label->setText(shown);
    }
    EVENTUALLY_VERIFY(recorder.paints > 0);
    // A new font repaints the whole label twice, the second time at a later pass of the event
    // loop, which would cover the new caption's repaint.
    QTest::qWait(50);

    recorder.clear();
    fixture.label->setCaption(after);
    verifyRepaint(fixture, recorder, shown, after, redrawn, span);
}

// The benchmarks weigh the saving by setting it aside; set aside, it must be gone.
void TestCaptionLabel::theSavingCanBeSetAside_data() {
    QTest::addColumn<CaptionLabel::Savings>("savings");
    QTest::addColumn<bool>("wholeLabel");

    QTest::newRow("with it, only the changed characters are repainted")
        << CaptionLabel::Savings::ChangedCharacters << false;
    QTest::newRow("set aside, the whole label is repainted") << CaptionLabel::Savings::None << true;
}

void TestCaptionLabel::theSavingCanBeSetAside() {
    QFETCH(CaptionLabel::Savings, savings);
    QFETCH(bool, wholeLabel);
    ClockFixture fixture;
    fixture.label->setSavings(savings);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);
    fixture.label->setCaption(QStringLiteral("17:00:00"));
    EVENTUALLY_VERIFY(recorder.paints > 0);

    recorder.clear();
    fixture.label->setCaption(QStringLiteral("17:00:01"));
    EVENTUALLY_VERIFY(recorder.paints > 0);
    QCOMPARE(recorder.covers(fixture.label->visibleRegion()), wholeLabel);
}

// A style sheet may move or paint the text otherwise than QLabel's own drawing, from wherever it
// applies: the label cannot know where the changed characters are.
void TestCaptionLabel::aStyleSheetRepaintsTheWholeLabel_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("wholeLabel");

    QTest::newRow("without a style sheet only the changed characters are repainted")
        << "none" << false;
    QTest::newRow("the label's own style sheet") << "label" << true;
    QTest::newRow("its window's style sheet") << "window" << true;
    QTest::newRow("the application's style sheet") << "application" << true;
}

void TestCaptionLabel::aStyleSheetRepaintsTheWholeLabel() {
    QFETCH(QString, scope);
    QFETCH(bool, wholeLabel);
    const QString sheet = QStringLiteral("QLabel { color: blue; }");
    QWidget window;
    window.resize(kContents.size());
    CaptionLabel* label = new CaptionLabel(&window);
    label->setGeometry(kContents);
    label->setFont(clockFont());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    const auto unstyleApplication = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    if (scope == u"label") {
        label->setStyleSheet(sheet);
    } else if (scope == u"window") {
        window.setStyleSheet(sheet);
    } else if (scope == u"application") {
        qApp->setStyleSheet(sheet);
    }
    PaintRecorder recorder(*label);
    label->setCaption(QStringLiteral("17:00:00"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    EVENTUALLY_VERIFY(recorder.paints > 0);

    recorder.clear();
    label->setCaption(QStringLiteral("17:00:01"));
    EVENTUALLY_VERIFY(recorder.paints > 0);
    QCOMPARE(recorder.covers(label->rect()), wholeLabel);
}

QTEST_MAIN(TestCaptionLabel)
#include "tst_captionlabel.moc"
