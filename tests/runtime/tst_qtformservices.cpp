#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimerEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "runtime/Failure.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/QtFormServices.h"
#include "support/Eventually.h"

using velmora::runtime::Decimal4;
using velmora::runtime::describe;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::qt::CaptionLabel;
using velmora::runtime::qt::QtFormServices;
using velmora::runtime::qt::WallClockTimer;

namespace {
// A window with a label and a timer, as the clock has them; the timer's tick handler runs onTick.
struct Fixture {
    std::function<void()> onTick = [] {};
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);
    WallClockTimer* timer = new WallClockTimer([this] { onTick(); }, &window);
    QtFormServices form{window, *label, *timer};
};

// The same on a wall clock that the test sets, in microseconds since the epoch; the timer's
// expiries are delivered by the test.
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
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("zero") << 0.0F << FailureKind::InvalidPropertyValue;
    QTest::newRow("rounds to zero") << 0.00004F << FailureKind::InvalidPropertyValue;
    QTest::newRow("negative") << -12.0F << FailureKind::InvalidPropertyValue;
    // Not a number is no operand of the conversion to four places, which fails before any size.
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN()
                         << FailureKind::InvalidOperation;
    QTest::newRow("above the largest the label takes, near where the toolkit draws nothing")
        << 13000.0F << FailureKind::InvalidPropertyValue;
}

void TestQtFormServices::fontSizesTheToolkitCannotDrawAreRefused() {
    QFETCH(float, points);
    QFETCH(FailureKind, kind);
    Fixture fixture;
    fixture.form.setLabelFontSize(72.0F);
    try {
        fixture.form.setLabelFontSize(points);
        QFAIL("no failure");
    } catch (const Failure& failure) {
        QCOMPARE(QString::fromUtf8(describe(failure.kind())), QString::fromUtf8(describe(kind)));
        // The report names the property and the value refused.
        const QString what = QString::fromUtf8(failure.what());
        QVERIFY2(what.contains(QStringLiteral(" while setting the label's font size to ")),
                 qPrintable(what));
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
    fixture.now = 1797266700300000;
    fixture.form.setTimerInterval(1000);
    QVERIFY(fixture.timer->isActive());
    fixture.form.setTimerInterval(0);
    QVERIFY(!fixture.timer->isActive());

    // Also from the tick itself, which runs after the timer has armed itself for the next one.
    fixture.form.setTimerInterval(1000);
    fixture.now = 1797266701000500;
    fixture.onTick = [&] { fixture.form.setTimerInterval(0); };
    fixture.expire();
    QVERIFY(!fixture.timer->isActive());
}

// The wiring of the timer to the wall clock: the waits it is armed with, and which expiries run
// its tick handler, each after the timer is armed for the next tick. When each tick is due is
// tst_tickschedule's.
void TestQtFormServices::theTimerTicksOnlyJustAfterAWholeSecondOfTheWallClock() {
    constexpr std::int64_t kMs = 1000;
    constexpr std::int64_t kSecond = 1797266700000 * kMs;
    FakeClockFixture fixture;
    // The wait the timer was armed with when each tick ran.
    QList<int> ticks;
    fixture.onTick = [&] {
        QVERIFY(fixture.timer->isActive());
        ticks << fixture.timer->interval();
    };
    // A part of a millisecond to wait is waited for: the timer never ends before the second.
    fixture.now = kSecond + 300250;
    fixture.form.setTimerInterval(1000);
    QVERIFY(fixture.timer->isActive());
    QVERIFY(fixture.timer->isSingleShot());
    QCOMPARE(fixture.timer->timerType(), Qt::PreciseTimer);
    QCOMPARE(fixture.timer->interval(), 700);

    // Woken before the second (a wall clock stepped back a little): no tick, the wait aimed again.
    fixture.now = kSecond + 999800;
    fixture.expire();
    QVERIFY(ticks.isEmpty());
    QVERIFY(fixture.timer->isActive());
    QCOMPARE(fixture.timer->interval(), 1);

    fixture.now = kSecond + 1000500;
    fixture.expire();
    QCOMPARE(ticks, QList<int>{1000});
    QVERIFY(fixture.timer->isActive());
    QCOMPARE(fixture.timer->interval(), 1000);

    // The wall clock stepped back into the second just shown: no second tick in it.
    fixture.now = kSecond + 1400500;
    fixture.expire();
    QCOMPARE(ticks.size(), 1);
    QCOMPARE(fixture.timer->interval(), 600);

    // Stepped forward by an hour: a tick at once, then back on the whole second.
    fixture.now = kSecond + (3600000 + 2500) * kMs;
    fixture.expire();
    QCOMPARE(ticks, (QList<int>{1000, 500}));
    QCOMPARE(fixture.timer->interval(), 500);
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

QTEST_MAIN(TestQtFormServices)
#include "tst_qtformservices.moc"
