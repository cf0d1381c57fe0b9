#include <QApplication>
#include <QBackingStore>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QRegion>
#include <QScopeGuard>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "PaintRecorder.h"
#include "runtime/qt/CaptionLabel.h"
#include "support/Eventually.h"

using velmora::runtime::qt::CaptionLabel;
using velmora::testing::PaintRecorder;

using namespace Qt::StringLiterals;

namespace {

constexpr QRect kContents(0, 0, 597, 561);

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

// The clock's label on its own, as large as the clock's at the default size and with its font,
// showing `before`; what it repaints is recorded.
struct ShownLabel {
    ShownLabel(
        Qt::Alignment alignment, const QString& before,
        CaptionLabel::Savings savings = CaptionLabel::Savings::ChangedCharactersFromGlyphImages) {
        label.setSavings(savings);
        label.resize(kContents.size());
        label.setFont(clockFont());
        label.setAlignment(alignment);
        label.setWordWrap(true);
        label.setTextFormat(Qt::PlainText);
        label.setCaption(before);
        label.show();
    }

    // Whether the label showed itself; what it repainted until then is forgotten.
    bool exposed() {
        if (!QTest::qWaitForWindowExposed(&label)) {
            return false;
        }
        QTest::qWait(20);
        recorder.clear();
        return true;
    }

    CaptionLabel label;
    PaintRecorder recorder{label};
};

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

}  // namespace

class TestCaptionLabel : public QObject {
    Q_OBJECT

private slots:
    void aNewCaptionRepaintsExactlyTheChangedCharacters_data();
    void aNewCaptionRepaintsExactlyTheChangedCharacters();
    void whatMayMoveOtherCharactersRepaintsAll_data();
    void whatMayMoveOtherCharactersRepaintsAll();
    void theSameCaptionAgainRepaintsNothing();
    void eachSavingCanBeSetAside_data();
    void eachSavingCanBeSetAside();
    void aStyleSheetLeavesTheDrawingToTheStyle_data();
    void aStyleSheetLeavesTheDrawingToTheStyle();
    void aNewCaptionShowsWhatAPlainLabelShows_data();
    void aNewCaptionShowsWhatAPlainLabelShows();
    void theCaptionLooksAsAPlainLabelDrawsItAtAnySize_data();
    void theCaptionLooksAsAPlainLabelDrawsItAtAnySize();
};

void TestCaptionLabel::aNewCaptionRepaintsExactlyTheChangedCharacters_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");
    // How many characters, at most, the repaint may span: the changed ones and the margin for
    // kerning and anti-aliasing, not their unchanged neighbours.
    QTest::addColumn<int>("span");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    const int left = Qt::AlignLeft | Qt::AlignTop;
    const int right = Qt::AlignRight | Qt::AlignTop;
    QTest::newRow("the last digit of a centred caption changes") << "17:00:00"
                                                                 << "17:00:01" << centred << 2;
    QTest::newRow("the first digit of a centred caption changes") << "07:00:00"
                                                                  << "17:00:00" << centred << 2;
    QTest::newRow("a digit in the middle of a centred caption changes")
        << "17:09:59"
        << "17:10:59" << centred << 3;
    QTest::newRow("the last digit of a caption on the left changes") << "17:00:00"
                                                                     << "17:00:01" << left << 2;
    QTest::newRow("the last digit of a caption on the right changes") << "17:00:00"
                                                                      << "17:00:01" << right << 2;
    QTest::newRow("every character changes at the same width") << "09:59:59"
                                                               << "10:00:00" << centred << 9;
    QTest::newRow("a designator's letter changes in a caption of one line")
        << "5:00AM"
        << "5:00PM" << centred << 2;
    QTest::newRow("a space cannot break a caption that fits on one line")
        << "5:00 PM"
        << "5:01 PM" << centred << 2;
}

void TestCaptionLabel::aNewCaptionRepaintsExactlyTheChangedCharacters() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    QFETCH(int, span);
    const QFontMetricsF metrics(clockFont());
    const auto align = static_cast<Qt::Alignment>(alignment);
    ShownLabel shown(align, before);
    QVERIFY(shown.exposed());

    shown.label.setCaption(after);
    QCOMPARE(shown.label.text(), after);
    EVENTUALLY_VERIFY(shown.recorder.paints > 0);
    const QRect rect = shown.recorder.painted.boundingRect();
    const QRect differing = differingPixels(drawn(before, align), drawn(after, align));
    QVERIFY(!differing.isEmpty());
    QVERIFY2(shown.recorder.covers(differing), "every changed pixel is repainted");
    QVERIFY2(rect.width() <= span * metrics.maxWidth(), "unchanged characters are left alone");
    QVERIFY2(rect.height() <= metrics.height(), "only the line is repainted");
}

void TestCaptionLabel::whatMayMoveOtherCharactersRepaintsAll_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");

    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("a longer caption moves the others") << "9:59:59"
                                                       << "10:00:00" << centred;
    QTest::newRow("a narrower caption of the same length moves the others") << "5:00AM"
                                                                            << "5:00am" << centred;
    QTest::newRow("a space may break a caption wider than the label") << "5:00:00 PM"
                                                                      << "5:00:01 PM" << centred;
    QTest::newRow("white space at the end is left out of the centred line's width")
        << "17:00 "
        << "17:01 " << centred;
    QTest::newRow("digits of a right-to-left script may be reordered")
        << QString::fromUtf8("١٧:٠٠:٠٠") << QString::fromUtf8("١٧:٠٠:٠١") << centred;
    QTest::newRow("a caption wider than the label is clipped or broken")
        << "17:00:00:17:00:00"
        << "17:00:00:17:00:01" << centred;
    QTest::newRow("a caption centred vertically moves with its height")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("a justified caption spreads over the line")
        << "17:00:00"
        << "17:00:01" << int(Qt::AlignJustify | Qt::AlignTop);
    QTest::newRow("a first caption has nothing to keep") << ""
                                                         << "17:00:00" << centred;
}

void TestCaptionLabel::whatMayMoveOtherCharactersRepaintsAll() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    ShownLabel shown(static_cast<Qt::Alignment>(alignment), before);
    QVERIFY(shown.exposed());

    shown.label.setCaption(after);
    QCOMPARE(shown.label.text(), after);
    EVENTUALLY_VERIFY(shown.recorder.paints > 0);
    QVERIFY2(shown.recorder.covers(shown.label.rect()), "the whole label is repainted");
}

void TestCaptionLabel::theSameCaptionAgainRepaintsNothing() {
    ShownLabel shown(Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("17:00:00"));
    QVERIFY(shown.exposed());

    shown.label.setCaption(QStringLiteral("17:00:00"));
    QTest::qWait(50);
    QCOMPARE(shown.recorder.paints, 0);
}

// The benchmarks weigh each saving by setting it aside; set aside, it must be gone, and only it.
void TestCaptionLabel::eachSavingCanBeSetAside_data() {
    QTest::addColumn<CaptionLabel::Savings>("savings");
    QTest::addColumn<bool>("wholeLabel");
    QTest::addColumn<bool>("glyphImages");

    QTest::newRow("with both, the changed characters are drawn from glyph images")
        << CaptionLabel::Savings::ChangedCharactersFromGlyphImages << false << true;
    QTest::newRow("without glyph images, QLabel draws the changed characters")
        << CaptionLabel::Savings::ChangedCharacters << false << false;
    QTest::newRow("without either, QLabel draws the whole label")
        << CaptionLabel::Savings::None << true << false;
}

void TestCaptionLabel::eachSavingCanBeSetAside() {
    QFETCH(CaptionLabel::Savings, savings);
    QFETCH(bool, wholeLabel);
    QFETCH(bool, glyphImages);
    ShownLabel shown(Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("17:00:00"), savings);
    QVERIFY(shown.exposed());
    const qint64 glyphImagePaintsBefore = shown.label.glyphImagePaints();

    shown.label.setCaption(QStringLiteral("17:00:01"));
    EVENTUALLY_VERIFY(shown.recorder.paints > 0);
    QCOMPARE(shown.recorder.covers(shown.label.rect()), wholeLabel);
    QCOMPARE(shown.label.glyphImagePaints() > glyphImagePaintsBefore, glyphImages);
}

// A style sheet may move or paint the text otherwise than the label's glyph images would, from
// wherever it applies.
void TestCaptionLabel::aStyleSheetLeavesTheDrawingToTheStyle_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("glyphImages");

    QTest::newRow("without a style sheet the label draws its glyph images") << "none" << true;
    QTest::newRow("the label's own style sheet") << "label" << false;
    QTest::newRow("its window's style sheet") << "window" << false;
    QTest::newRow("the application's style sheet") << "application" << false;
}

void TestCaptionLabel::aStyleSheetLeavesTheDrawingToTheStyle() {
    QFETCH(QString, scope);
    QFETCH(bool, glyphImages);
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
    QCOMPARE(label->glyphImagePaints() > 0, glyphImages);
}

void TestCaptionLabel::aNewCaptionShowsWhatAPlainLabelShows_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("redrawn");
    // For a partial redraw, how many characters wide it may be at most.
    QTest::addColumn<int>("span");
    // Whether the label drew the caption from glyph images rather than leaving it to QLabel: the
    // comparison proves nothing of the images where they drew nothing.
    QTest::addColumn<bool>("glyphImages");

    QTest::newRow("one digit changed: only it is redrawn") << "17:00:00"
                                                           << "17:00:01"
                                                           << "part" << 2 << true;
    QTest::newRow("two digits changed: only they are redrawn") << "17:09:59"
                                                               << "17:10:00"
                                                               << "part" << 6 << true;
    QTest::newRow("every digit changed at the same width") << "09:59:59"
                                                           << "10:00:00"
                                                           << "part" << 9 << true;
    QTest::newRow("a longer text: all is redrawn") << "9:59:59"
                                                   << "10:00:00"
                                                   << "all" << 0 << true;
    QTest::newRow("a space may break the line: all is redrawn") << "5:00:00 PM"
                                                                << "5:00:01 PM"
                                                                << "all" << 0 << true;
    QTest::newRow("digits of a right-to-left script: all is redrawn")
        << QString::fromUtf8("١٧:٠٠:٠٠") << QString::fromUtf8("١٧:٠٠:٠١") << "all" << 0 << false;
    QTest::newRow("too wide for one line: all is redrawn") << "17:00:00:17:00:00"
                                                           << "17:00:00:17:00:01"
                                                           << "all" << 0 << false;
    QTest::newRow("the same caption again: nothing to redraw") << "17:00:00"
                                                               << "17:00:00"
                                                               << "nothing" << 0 << true;
    QTest::newRow("a space that cannot break a line of one: only the changed digit is redrawn")
        << "5:00 PM"
        << "5:01 PM"
        << "part" << 2 << true;
}

void TestCaptionLabel::aNewCaptionShowsWhatAPlainLabelShows() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, redrawn);
    QFETCH(int, span);
    QFETCH(bool, glyphImages);
    ClockFixture fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);
    fixture.label->setCaption(before);
    EVENTUALLY_VERIFY(recorder.paints > 0);

    recorder.clear();
    fixture.label->setCaption(after);
    QCOMPARE(fixture.label->text(), after);
    if (redrawn == "nothing") {
        QTest::qWait(50);
        QCOMPARE(recorder.paints, 0);
    } else {
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }
    // Taken before drawing the window afresh, which paints all of it again.
    const QRegion painted = recorder.painted;
    // Where the label reaches past its window, only the part inside is ever painted.
    const bool allRepainted = recorder.covers(fixture.label->visibleRegion());
    QCOMPARE(fixture.shown(), fixture.drawnByAPlainLabel());
    QCOMPARE(fixture.label->glyphImagePaints() > 0, glyphImages);

    if (redrawn == "all") {
        QVERIFY2(allRepainted, "the whole label is repainted");
    } else if (redrawn == "part") {
        // The changed characters with a margin around them, not their neighbours and not the
        // empty rest of the label.
        const QFontMetricsF metrics(fixture.label->font());
        const QRect part = painted.boundingRect();
        QVERIFY2(part.width() <= span * metrics.maxWidth(), "only the changed characters");
        QVERIFY2(part.height() <= metrics.height(), "only the line of text");
    }
}

void TestCaptionLabel::theCaptionLooksAsAPlainLabelDrawsItAtAnySize_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("label");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("alignment");
    // Whether the label drew the caption from glyph images rather than leaving it to QLabel: the
    // comparison proves nothing of the images where they drew nothing.
    QTest::addColumn<bool>("glyphImages");

    const QSize normal(662, 598);
    const QRect normalLabel(16, 8, 597, 561);
    const QSize maximised(3840, 2141);
    const QRect maximisedLabel(92, 48, 3656, 2045);
    // An invalid colour: the label leaves its background to the window's white.
    const QColor windows;
    const QColor white(Qt::white);
    const QColor dark(0x2d, 0x2d, 0x2d);
    const int centred = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("24-hour time, default size")
        << 99.6 << normal << normalLabel << white << "17:00:00"
        << "17:00:01" << centred << true;
    QTest::newRow("24-hour time, on the window's background")
        << 99.6 << normal << normalLabel << windows << "17:00:59"
        << "17:01:00" << centred << true;
    QTest::newRow("24-hour time, on a dark background")
        << 99.6 << normal << normalLabel << dark << "17:00:00"
        << "17:00:01" << centred << true;
    QTest::newRow("24-hour time, maximised")
        << 576.0 << maximised << maximisedLabel << white << "17:00:00"
        << "17:00:01" << centred << true;
    QTest::newRow("24-hour time, maximised, on the window's background")
        << 576.0 << maximised << maximisedLabel << windows << "09:59:59"
        << "10:00:00" << centred << true;
    QTest::newRow("a day-half designator on a line of its own, maximised")
        << 576.0 << maximised << maximisedLabel << white << "5:00:00 PM"
        << "5:00:01 PM" << centred << true;
    QTest::newRow("a day-half designator on a line of its own, default size")
        << 99.6 << normal << normalLabel << windows << "11:59:59 AM"
        << "12:00:00 PM" << centred << true;
    // The no-break spaces that locale data may put before a designator, on one line. Debian 12's
    // Liberation Sans has no narrow one, which then comes from another font (DejaVu Sans, which
    // the test's packages bring), and the label leaves a caption of two fonts to QLabel. Without
    // any font that has it, Qt would draw Liberation's empty box and the row would test nothing
    // of two fonts.
    const bool narrowSpaceInFont =
        QRawFont::fromFont(QFont(QStringLiteral("Arial"))).supportsCharacter(U'\u202f');
    const QStringList families = QFontDatabase::families();
    QVERIFY2(
        narrowSpaceInFont ||
            std::any_of(families.begin(), families.end(),
                        [](const QString& family) {
                            return QRawFont::fromFont(QFont(family)).supportsCharacter(U'\u202f');
                        }),
        "no font here has the narrow no-break space (U+202F): install fonts-dejavu-core");
    QTest::newRow("a narrow no-break space before the designator")
        << 60.0 << normal << normalLabel << white << u"5:00:00\u202fPM"_s << u"5:00:01\u202fPM"_s
        << centred << narrowSpaceInFont;
    QTest::newRow("a no-break space before the designator")
        << 60.0 << normal << normalLabel << windows << u"5:00:00\u00a0PM"_s << u"5:00:01\u00a0PM"_s
        << centred << true;
    QTest::newRow("Japanese: the label's own drawing")
        << 99.6 << normal << normalLabel << white << QString::fromUtf8("17時00分00秒")
        << QString::fromUtf8("17時00分01秒") << centred << false;
    QTest::newRow("Arabic digits: the label's own drawing")
        << 576.0 << maximised << maximisedLabel << white << QString::fromUtf8("١٧:٠٠:٠٠")
        << QString::fromUtf8("١٧:٠٠:٠١") << centred << false;
    // 48 device pixels: Qt keeps images of its glyphs at any device pixel ratio.
    QTest::newRow("a font Qt keeps images of itself")
        << 36.0 / qApp->devicePixelRatio() << normal << normalLabel << white << "17:00:00"
        << "17:00:01" << centred << false;
    // Where a glyph lies decides how Qt rounds its outline's points; an image of a glyph drawn
    // elsewhere comes out a few levels lighter or darker at an edge pixel here or there. At these
    // two sizes (of those tried) Qt 6.4 does so at a ratio of 1 even for a whole-pixel shift, so
    // that only an image of the glyph's own place matches.
    QTest::newRow("a size whose outlines round otherwise elsewhere, maximised")
        << 300.0 << maximised << maximisedLabel << white << "17:00:00"
        << "17:00:01" << centred << true;
    QTest::newRow("another such size, default size")
        << 80.0 << normal << normalLabel << white << "17:00:00"
        << "17:00:01" << centred << true;
    // At a fractional device pixel ratio a label at an odd position starts between two device
    // pixels.
    QTest::newRow("24-hour time in a label at an odd position")
        << 99.6 << normal << QRect(17, 9, 597, 561) << windows << "17:00:59"
        << "17:01:00" << centred << true;
    QTest::newRow("24-hour time on the right of the label, default size")
        << 99.6 << normal << normalLabel << white << "17:00:00"
        << "17:00:01" << int(Qt::AlignRight | Qt::AlignTop) << true;
    QTest::newRow("24-hour time on the left of the label, maximised")
        << 576.0 << maximised << maximisedLabel << windows << "09:59:59"
        << "10:00:00" << int(Qt::AlignLeft | Qt::AlignTop) << true;
}

void TestCaptionLabel::theCaptionLooksAsAPlainLabelDrawsItAtAnySize() {
    QFETCH(double, points);
    QFETCH(QSize, window);
    QFETCH(QRect, label);
    QFETCH(QColor, background);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, alignment);
    QFETCH(bool, glyphImages);
    ClockFixture fixture;
    fixture.window.resize(window);
    QPalette windowPalette = fixture.window.palette();
    windowPalette.setColor(QPalette::Window, Qt::white);
    fixture.window.setPalette(windowPalette);
    fixture.label->setGeometry(label);
    QPalette palette = fixture.label->palette();
    palette.setColor(QPalette::Window, background);
    fixture.label->setPalette(palette);
    fixture.label->setAutoFillBackground(background.isValid());
    QFont font = fixture.label->font();
    font.setPointSizeF(points);
    fixture.label->setFont(font);
    fixture.label->setAlignment(static_cast<Qt::Alignment>(alignment));
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);

    // The first caption is drawn whole, the second over it only where it changed.
    for (const QString& caption : {before, after}) {
        recorder.paints = 0;
        fixture.label->setCaption(caption);
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }
    QCOMPARE(fixture.shown(), fixture.drawnByAPlainLabel());
    QCOMPARE(fixture.label->glyphImagePaints() > 0, glyphImages);
}

QTEST_MAIN(TestCaptionLabel)
#include "tst_captionlabel.moc"
