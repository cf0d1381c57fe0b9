// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <limits>
#include <memory>

#include "runtime/Failure.h"
#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/QtFormServices.h"

using velmora::runtime::Decimal4;
using velmora::runtime::describe;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::qt::CaptionLabel;
using velmora::runtime::qt::QtFormServices;
using velmora::runtime::qt::WallClockTimer;

namespace {
// A window with a label and a timer, as the clock has them.
struct Fixture {
    // The window is declared first so it exists before the label and timer parented to it, and
    // form, which holds references to all three, is built last; on destruction form goes first,
    // and the window then deletes its two children.
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);
    // The tick does nothing; only whether the timer is active is observed.
    WallClockTimer* timer = new WallClockTimer([] {}, &window);
    QtFormServices form{window, *label, *timer};
};

// Counts the events of one type that an object receives.
class EventCounter final : public QObject {
public:
    // The filter is installed on construction, and Qt removes it when this object is destroyed, so
    // a counter declared after the fixture stops watching before the label goes.
    EventCounter(QObject& watched, QEvent::Type type) : type_(type) {
        watched.installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == type_) {
            ++count;
        }
        // Returning false lets every event reach the label as usual; the counter only observes.
        return false;
    }

private:
    QEvent::Type type_;
};

// One of the label's writes, and what reading the label gives after it, in the write's unit.
void writeLabel(QtFormServices& form, const QString& property, float value) {
    // Any property other than height, width or top, such as "font size", is written as the font
    // size.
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
    // Height is read back through the form in twips; width and top come from the label's pixels
    // times 15, the twips per pixel at 96 DPI.
    if (property == "height") {
        return form.labelHeight();
    }
    if (property == "width") {
        // For example, a width written as 8937 twips is 595.8 px, kept as 596 px, and read as
        // 8940.
        return label.width() * 15.0;
    }
    if (property == "top") {
        return label.y() * 15.0;
    }
    // The font size is held as a Decimal4 and converted to double here for comparison.
    return form.labelFontSize().toDouble();
}

template <typename F>
void expectInvalidValue(F&& operation) {
    try {
        // Only a Failure is caught, so any other exception escapes to the test; returning without
        // a throw records a failure through QFAIL.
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
};

void TestQtFormServices::initTestCase() {
    // The tables below are in pixels of a 96 DPI screen, 15 twips each.
    Fixture fixture;
    // Every table assumes 15 twips per pixel, which holds only at a logical DPI of 96; another
    // screen fails here once rather than in every row.
    QCOMPARE(fixture.label->logicalDpiY(), 96);
}

void TestQtFormServices::labelHeightReadsWhatTheLabelKept_data() {
    QTest::addColumn<float>("written");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<float>("read");

    // Twips are divided by 15 and rounded to the nearest pixel: 1605 is exactly 107 px; 8410.5 is
    // 560.7, kept as 561 and read as 8415; 8403 is 560.2, kept as 560 and read as 8400; 7 is 0.47,
    // kept as 0.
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
    // The read reflects the label's rounded pixels, not the value written.
    QCOMPARE(fixture.form.labelHeight(), read);
}

void TestQtFormServices::labelTopMayBeNegative() {
    Fixture fixture;
    fixture.label->move(16, 8);
    // -3735 / 15 = -249 px; the x of 16 set by move is kept.
    fixture.form.setLabelTop(-3735.0F);
    QCOMPARE(fixture.label->pos(), QPoint(16, -249));
}

void TestQtFormServices::negativeSizesAreRefused() {
    Fixture fixture;
    expectInvalidValue([&] { fixture.form.setLabelHeight(-15.0F); });
    expectInvalidValue([&] { fixture.form.setLabelWidth(-15.0F); });
    // 1e30 twips is refused like a negative size.
    expectInvalidValue([&] { fixture.form.setLabelWidth(1e30F); });
    // A negative interval is refused with the same failure kind.
    expectInvalidValue([&] { fixture.form.setTimerInterval(-1); });
}

void TestQtFormServices::fontSizeIsHeldToFourPlaces_data() {
    QTest::addColumn<float>("written");
    QTest::addColumn<qint64>("tenThousandths");

    // 99.6F is really 99.59999847..., yet it is held as 996000 ten-thousandths; 123.45678 is
    // 1234567.8 ten-thousandths and rounds to 1234568.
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
    // The label's point size is exactly the held decimal, not the float that was written.
    QCOMPARE(fixture.label->font().pointSizeF(), double(tenThousandths) / 10000.0);
}

void TestQtFormServices::fontSizesTheToolkitCannotDrawAreRefused_data() {
    QTest::addColumn<float>("points");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("zero") << 0.0F << FailureKind::InvalidPropertyValue;
    // 0.00004 is 0.4 ten-thousandths, which rounds to zero and is refused like zero.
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
    // A valid size is set first, so the final check shows that a refused write leaves 72 points in
    // place.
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
    // 720000 ten-thousandths is the 72 points set before the refused write.
    QCOMPARE(fixture.form.labelFontSize(), Decimal4::fromTenThousandths(720000));
}

void TestQtFormServices::outerSizeIncludesTheFrame() {
    Fixture fixture;
    fixture.window.resize(662, 598);
    fixture.window.show();
    // The frame is measured only after the window has been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    const QRect outer = fixture.window.frameGeometry();
    QVERIFY2(outer.width() > 662 && outer.height() > 598, "the platform reports a frame");
    // The outer width and height are the frame's pixels times 15, as float twips.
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

    // Event types go into the table as int and are cast back to QEvent::Type in the test.
    const int resize = QEvent::Resize;
    const int move = QEvent::Move;
    const int font = QEvent::FontChange;
    QTest::newRow("an identical height leaves the label alone")
        << "height" << resize << 8400.0F << 8400.0F << 0 << 8400.0;
    // 8403 twips is 560.2 px, the same 560 px as 8400, so no Resize event follows.
    QTest::newRow("a height of the same whole pixels is identical")
        << "height" << resize << 8400.0F << 8403.0F << 0 << 8400.0;
    QTest::newRow("a changed height resizes the label")
        << "height" << resize << 8400.0F << 4500.0F << 1 << 4500.0;
    // 8937 twips rounds to 596 px on both writes, so the read gives 8940.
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
    // 99.60001F rounds to the same 996000 ten-thousandths, so no FontChange event follows.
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

    // The counter is installed after the first write, so it counts only the events from the second
    // write.
    EventCounter counter(*fixture.label, static_cast<QEvent::Type>(eventType));
    writeLabel(fixture.form, property, second);
    QCOMPARE(counter.count, changes);
    // The read afterwards shows the value kept, e.g. 8400 after 8403 was written over it.
    QCOMPARE(readLabel(fixture.form, *fixture.label, property), read);
}

// An interval of zero means "not ticking". (What the timer does with a stop from its own tick
// is tst_wallclocktimer's.)
void TestQtFormServices::zeroIntervalStopsTheTimer() {
    Fixture fixture;
    // A positive interval starts the timer; zero then stops it.
    fixture.form.setTimerInterval(1000);
    QVERIFY(fixture.timer->isActive());
    fixture.form.setTimerInterval(0);
    QVERIFY(!fixture.timer->isActive());
}

// QTEST_MAIN provides the application object that widgets require.
QTEST_MAIN(TestQtFormServices)
#include "tst_qtformservices.moc"
