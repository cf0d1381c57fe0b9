#include <QBackingStore>
#include <QDateTime>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "PaintRecorder.h"
#include "runtime/Failure.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/QtFormServices.h"
#include "support/Eventually.h"

using velmora::runtime::Decimal4;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::qt::CaptionLabel;
using velmora::runtime::qt::QtFormServices;
using velmora::runtime::qt::WallClockTimer;
using velmora::testing::PaintRecorder;

using namespace Qt::StringLiterals;

namespace {
// A window with a label and a timer, as the clock has them; the timer's tick handler runs onTick.
struct Fixture {
    std::function<void()> onTick = [] {};
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);
    WallClockTimer* timer = new WallClockTimer([this] { onTick(); }, &window);
    QtFormServices form{window, *label, *timer};
};

// The same on a wall clock that the test sets; the timer's expiries are delivered by the test.
struct FakeClockFixture {
    std::int64_t now = 0;
    std::function<void()> onTick = [] {};
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);
    WallClockTimer* timer =
        new WallClockTimer([this] { onTick(); }, &window, [this] { return now; });
    QtFormServices form{window, *label, *timer};

    // What the toolkit does when the timer's wait is over, without waiting for it.
    void expire() {
        QTimerEvent expiry(timer->timerId());
        QCoreApplication::sendEvent(timer, &expiry);
    }
};

// Counts the events of one type that an object receives.
class EventCounter final : public QObject {
public:
    EventCounter(QObject& watched, QEvent::Type type) : type_(type) {
        watched.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == type_) {
            ++count;
        }
        return false;
    }

private:
    QEvent::Type type_;
};

// The clock's window and label as they are at the default size: a large red text, centred at the
// top of a label that may break it into lines.
struct ClockFixture : Fixture {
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
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(99.6);
        label->setFont(font);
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

// One of the label's writes, and what reading the label gives after it, in the write's unit.
void writeLabel(QtFormServices& form, const QString& property, float value) {
    if (property == "height") {
        form.setLabelHeight(value);
    } else if (property == "width") {
        form.setLabelWidth(value);
    } else if (property == "top") {
        form.setLabelTop(value);
    } else {
        form.setLabelFontSize(value);
    }
}

double readLabel(QtFormServices& form, const QLabel& label, const QString& property) {
    if (property == "height") {
        return form.labelHeight();
    }
    if (property == "width") {
        return label.width() * 15.0;
    }
    if (property == "top") {
        return label.y() * 15.0;
    }
    return form.labelFontSize().toDouble();
}

template <typename F>
void expectInvalidValue(F&& operation) {
    try {
        operation();
        QFAIL("no failure");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), FailureKind::InvalidPropertyValue);
    }
}
}  // namespace

class TestQtFormServices : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void labelHeightReadsWhatTheLabelKept_data();
    void labelHeightReadsWhatTheLabelKept();
    void labelTopMayBeNegative();
    void negativeSizesAreRefused();
    void fontSizeIsHeldToFourPlaces_data();
    void fontSizeIsHeldToFourPlaces();
    void fontSizesTheToolkitCannotDrawAreRefused_data();
    void fontSizesTheToolkitCannotDrawAreRefused();
    void outerSizeIncludesTheFrame();
    void aRepeatedWriteChangesTheLabelOnlyWhenItsValueDiffers_data();
    void aRepeatedWriteChangesTheLabelOnlyWhenItsValueDiffers();
    void zeroIntervalStopsTheTimer();
    void theTimerTicksOnlyJustAfterAWholeSecondOfTheWallClock();
    void realTicksLandEarlyInSuccessiveSecondsOfTheWallClock();
    void aNewCaptionShowsWhatAPlainLabelShows_data();
    void aNewCaptionShowsWhatAPlainLabelShows();
    void theCaptionLooksAsAPlainLabelDrawsItAtAnySize_data();
    void theCaptionLooksAsAPlainLabelDrawsItAtAnySize();
};

void TestQtFormServices::initTestCase() {
    // The tables below are in pixels of a 96 DPI screen, 15 twips each.
    Fixture fixture;
    QCOMPARE(fixture.label->logicalDpiY(), 96);
}

void TestQtFormServices::labelHeightReadsWhatTheLabelKept_data() {
    QTest::addColumn<float>("written");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<float>("read");

    QTest::newRow("a whole pixel is kept as written") << 1605.0F << 107 << 1605.0F;
    QTest::newRow("560.7 px becomes 561 px") << 8410.5F << 561 << 8415.0F;
    QTest::newRow("560.2 px becomes 560 px") << 8403.0F << 560 << 8400.0F;
    QTest::newRow("under half a pixel becomes nothing") << 7.0F << 0 << 0.0F;
}

void TestQtFormServices::labelHeightReadsWhatTheLabelKept() {
    QFETCH(float, written);
    QFETCH(int, pixels);
    QFETCH(float, read);
    Fixture fixture;
    fixture.form.setLabelHeight(written);
    QCOMPARE(fixture.label->height(), pixels);
    QCOMPARE(fixture.form.labelHeight(), read);
}

void TestQtFormServices::labelTopMayBeNegative() {
    Fixture fixture;
    fixture.label->move(16, 8);
    fixture.form.setLabelTop(-3735.0F);
    QCOMPARE(fixture.label->pos(), QPoint(16, -249));
}

void TestQtFormServices::negativeSizesAreRefused() {
    Fixture fixture;
    expectInvalidValue([&] { fixture.form.setLabelHeight(-15.0F); });
    expectInvalidValue([&] { fixture.form.setLabelWidth(-15.0F); });
    expectInvalidValue([&] { fixture.form.setLabelWidth(1e30F); });
    expectInvalidValue([&] { fixture.form.setTimerInterval(-1); });
}

void TestQtFormServices::fontSizeIsHeldToFourPlaces_data() {
    QTest::addColumn<float>("written");
    QTest::addColumn<qint64>("tenThousandths");

    QTest::newRow("99.6 in single precision is held as 99.6000") << 99.6F << qint64(996000);
    QTest::newRow("a fifth decimal rounds") << 123.45678F << qint64(1234568);
    QTest::newRow("the design size") << 72.0F << qint64(720000);
}

void TestQtFormServices::fontSizeIsHeldToFourPlaces() {
    QFETCH(float, written);
    QFETCH(qint64, tenThousandths);
    Fixture fixture;
    fixture.form.setLabelFontSize(written);
    QCOMPARE(fixture.form.labelFontSize().tenThousandths(), tenThousandths);
    QCOMPARE(fixture.label->font().pointSizeF(), double(tenThousandths) / 10000.0);
}

void TestQtFormServices::fontSizesTheToolkitCannotDrawAreRefused_data() {
    QTest::addColumn<float>("points");

    QTest::newRow("zero") << 0.0F;
    QTest::newRow("rounds to zero") << 0.00004F;
    QTest::newRow("negative") << -12.0F;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("above the largest the label takes, near where the toolkit draws nothing")
        << 13000.0F;
}

void TestQtFormServices::fontSizesTheToolkitCannotDrawAreRefused() {
    QFETCH(float, points);
    Fixture fixture;
    fixture.form.setLabelFontSize(72.0F);
    try {
        fixture.form.setLabelFontSize(points);
        QFAIL("no failure");
    } catch (const Failure&) {
    }
    QCOMPARE(fixture.form.labelFontSize(), Decimal4::fromTenThousandths(720000));
}

void TestQtFormServices::outerSizeIncludesTheFrame() {
    Fixture fixture;
    fixture.window.resize(662, 598);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    const QRect outer = fixture.window.frameGeometry();
    QVERIFY2(outer.width() > 662 && outer.height() > 598, "the platform reports a frame");
    QCOMPARE(fixture.form.windowOuterWidth(), float(outer.width() * 15));
    QCOMPARE(fixture.form.windowOuterHeight(), float(outer.height() * 15));
}

void TestQtFormServices::aRepeatedWriteChangesTheLabelOnlyWhenItsValueDiffers_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("eventType");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    QTest::addColumn<int>("changes");
    QTest::addColumn<double>("read");

    const int resize = QEvent::Resize;
    const int move = QEvent::Move;
    const int font = QEvent::FontChange;
    QTest::newRow("an identical height leaves the label alone")
        << "height" << resize << 8400.0F << 8400.0F << 0 << 8400.0;
    QTest::newRow("a height of the same whole pixels is identical")
        << "height" << resize << 8400.0F << 8403.0F << 0 << 8400.0;
    QTest::newRow("a changed height resizes the label")
        << "height" << resize << 8400.0F << 4500.0F << 1 << 4500.0;
    QTest::newRow("an identical width leaves the label alone")
        << "width" << resize << 8937.0F << 8937.0F << 0 << 8940.0;
    QTest::newRow("a changed width resizes the label")
        << "width" << resize << 8937.0F << 9000.0F << 1 << 9000.0;
    QTest::newRow("an identical top leaves the label alone")
        << "top" << move << 3204.0F << 3204.0F << 0 << 3210.0;
    QTest::newRow("a changed top moves the label")
        << "top" << move << 3204.0F << -3735.0F << 1 << -3735.0;
    QTest::newRow("an identical font size keeps the font")
        << "font size" << font << 99.6F << 99.6F << 0 << 99.6;
    QTest::newRow("a size that rounds to the held one is identical")
        << "font size" << font << 99.6F << 99.60001F << 0 << 99.6;
    QTest::newRow("a changed font size takes effect")
        << "font size" << font << 99.6F << 99.75F << 1 << 99.75;
}

void TestQtFormServices::aRepeatedWriteChangesTheLabelOnlyWhenItsValueDiffers() {
    QFETCH(QString, property);
    QFETCH(int, eventType);
    QFETCH(float, first);
    QFETCH(float, second);
    QFETCH(int, changes);
    QFETCH(double, read);
    // Shown, so that the toolkit delivers resizes and moves at once rather than at the next show.
    Fixture fixture;
    fixture.window.resize(662, 598);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    writeLabel(fixture.form, property, first);

    EventCounter counter(*fixture.label, static_cast<QEvent::Type>(eventType));
    writeLabel(fixture.form, property, second);
    QCOMPARE(counter.count, changes);
    QCOMPARE(readLabel(fixture.form, *fixture.label, property), read);
}

void TestQtFormServices::zeroIntervalStopsTheTimer() {
    FakeClockFixture fixture;
    fixture.now = 1797266700300;
    fixture.form.setTimerInterval(1000);
    QVERIFY(fixture.timer->isActive());
    fixture.form.setTimerInterval(0);
    QVERIFY(!fixture.timer->isActive());

    // Also from the tick itself, which runs after the timer has armed itself for the next one.
    fixture.form.setTimerInterval(1000);
    fixture.now = 1797266701002;
    fixture.onTick = [&] { fixture.form.setTimerInterval(0); };
    fixture.expire();
    QVERIFY(!fixture.timer->isActive());
}

// The wiring of the timer to the wall clock: the waits it is armed with, and which expiries run
// its tick handler, each after the timer is armed for the next tick. When each tick is due is
// tst_tickschedule's.
void TestQtFormServices::theTimerTicksOnlyJustAfterAWholeSecondOfTheWallClock() {
    constexpr std::int64_t kSecond = 1797266700000;
    FakeClockFixture fixture;
    // The wait the timer was armed with when each tick ran.
    QList<int> ticks;
    fixture.onTick = [&] {
        QVERIFY(fixture.timer->isActive());
        ticks << fixture.timer->interval();
    };
    fixture.now = kSecond + 300;
    fixture.form.setTimerInterval(1000);
    QVERIFY(fixture.timer->isActive());
    QVERIFY(fixture.timer->isSingleShot());
    QCOMPARE(fixture.timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(fixture.timer->interval(), 702);

    // Woken before the second (a wall clock slewed slow): no tick, the wait aimed again.
    fixture.now = kSecond + 999;
    fixture.expire();
    QVERIFY(ticks.isEmpty());
    QVERIFY(fixture.timer->isActive());
    QCOMPARE(fixture.timer->interval(), 3);

    fixture.now = kSecond + 1002;
    fixture.expire();
    QCOMPARE(ticks, QList<int>{1000});
    QVERIFY(fixture.timer->isActive());
    QCOMPARE(fixture.timer->interval(), 1000);

    // The wall clock stepped back into the second just shown: no second tick in it.
    fixture.now = kSecond + 1402;
    fixture.expire();
    QCOMPARE(ticks.size(), 1);
    QCOMPARE(fixture.timer->interval(), 600);

    // Stepped forward by an hour: a tick at once, then back on the whole second.
    fixture.now = kSecond + 3600000 + 2500;
    fixture.expire();
    QCOMPARE(ticks, (QList<int>{1000, 502}));
    QCOMPARE(fixture.timer->interval(), 502);
}

// On the real clock, through the toolkit's own timer: a few ticks, each in the next second of
// the wall clock and early in it (the margin is wide, for a loaded machine; the benchmarks
// measure how early).
void TestQtFormServices::realTicksLandEarlyInSuccessiveSecondsOfTheWallClock() {
    Fixture fixture;
    QList<qint64> at;
    fixture.onTick = [&] { at << QDateTime::currentMSecsSinceEpoch(); };
    fixture.form.setTimerInterval(1000);
    EVENTUALLY_COMPARE_WITHIN(at.size(), 3, 6000);
    for (qsizetype i = 0; i < at.size(); ++i) {
        QVERIFY2(at[i] % 1000 < 500,
                 qPrintable(QStringLiteral("tick %1 came %2 ms after a whole second")
                                .arg(i)
                                .arg(at[i] % 1000)));
        if (i > 0) {
            QCOMPARE(at[i] / 1000, at[i - 1] / 1000 + 1);
        }
    }
}

void TestQtFormServices::aNewCaptionShowsWhatAPlainLabelShows_data() {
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

void TestQtFormServices::aNewCaptionShowsWhatAPlainLabelShows() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, redrawn);
    QFETCH(int, span);
    QFETCH(bool, glyphImages);
    ClockFixture fixture;
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    PaintRecorder recorder(*fixture.label);
    fixture.form.setLabelCaption(before.toStdString());
    EVENTUALLY_VERIFY(recorder.paints > 0);

    recorder.clear();
    fixture.form.setLabelCaption(after.toStdString());
    QCOMPARE(fixture.label->text(), after);
    if (redrawn == "nothing") {
        QTest::qWait(50);
        QCOMPARE(recorder.paints, 0);
    } else {
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }
    // Taken before drawing the window afresh, which paints all of it again.
    const QRegion painted = recorder.painted;
    QCOMPARE(fixture.shown(), fixture.drawnByAPlainLabel());
    QCOMPARE(fixture.label->glyphImagePaints() > 0, glyphImages);

    if (redrawn == "all") {
        QVERIFY(painted.contains(fixture.label->rect()));
    } else if (redrawn == "part") {
        // The changed characters with a margin around them, not their neighbours and not the
        // empty rest of the label.
        const QFontMetricsF metrics(fixture.label->font());
        const QRect part = painted.boundingRect();
        QVERIFY2(part.width() <= span * metrics.maxWidth(), "only the changed characters");
        QVERIFY2(part.height() <= metrics.height(), "only the line of text");
    }
}

void TestQtFormServices::theCaptionLooksAsAPlainLabelDrawsItAtAnySize_data() {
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
    // Liberation Sans has no narrow one, which then comes from another font, and the label leaves
    // a caption of two fonts to QLabel.
    const bool narrowSpaceInFont =
        QRawFont::fromFont(QFont(QStringLiteral("Arial"))).supportsCharacter(U'\u202f');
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

void TestQtFormServices::theCaptionLooksAsAPlainLabelDrawsItAtAnySize() {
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
        fixture.form.setLabelCaption(caption.toStdString());
        EVENTUALLY_VERIFY(recorder.paints > 0);
    }
    QCOMPARE(fixture.shown(), fixture.drawnByAPlainLabel());
    QCOMPARE(fixture.label->glyphImagePaints() > 0, glyphImages);
}

QTEST_MAIN(TestQtFormServices)
#include "tst_qtformservices.moc"
