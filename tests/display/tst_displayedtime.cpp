// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QTest>
#include <cmath>
#include <limits>

#include "display/DisplayedTime.h"
#include "fakes/ScriptedTime.h"
#include "runtime/Failure.h"

using velmora::display::ChooseDisplayedTime;
using velmora::display::SkewTimeOfDay;
using velmora::display::TimeOfDay;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::TimeValue;
using velmora::testing::ScriptedTime;

// Tests how the displayed time is chosen. SkewTimeOfDay scales a single-precision
// seconds-since-midnight reading by 61200/60300 and splits the whole seconds into hours, minutes
// and seconds. ChooseDisplayedTime takes up to three readings from a ScriptedTime. The rows show
// that the first reading is compared with the window's start, 09:00:00, and the second with its
// end, 18:00:00. A failed check returns the true time of day. Otherwise the third reading is
// skewed and composed. Each case scripts the readings and the true time, then checks the text
// shown, the exact sequence of calls on the fake, and that no reading is left over.
Q_DECLARE_METATYPE(FailureKind)

namespace {
// Folds a TimeOfDay back into seconds of the day so it compares with hms; 17:00:00 gives 61200.
int secondsOf(const TimeOfDay& time) {
    return time.hours * 3600 + time.minutes * 60 + time.seconds;
}

constexpr int hms(int h, int m, int s) {
    return h * 3600 + m * 60 + s;
}
}  // namespace

class TestDisplayedTime : public QObject {
    Q_OBJECT

private slots:
    void skewTimeOfDay_data();
    void skewTimeOfDay();
    void skewTimeOfDay_everyReadingInWindow();
    void skewTimeOfDay_fails_data();
    void skewTimeOfDay_fails();
    void chooseDisplayedTime_data();
    void chooseDisplayedTime();
    void chooseDisplayedTime_failureInSkewReachesCaller();
};

void TestDisplayedTime::skewTimeOfDay_data() {
    QTest::addColumn<float>("reading");
    QTest::addColumn<int>("expected");

    QTest::newRow("the window's first second, 09:00:00, reads 09:08:03")
        << 32400.0F << hms(9, 8, 3);
    QTest::newRow("an hour into the window, 10:00:00 reads 10:08:57") << 36000.0F << hms(10, 8, 57);
    QTest::newRow("at noon the clock reads 12:10:44") << 43200.0F << hms(12, 10, 44);
    // 60300 × 61200 / 60300 is exactly 61200, so this row pins the scale factor itself.
    QTest::newRow("true 16:45:00 reads 17:00:00, the pair that sets the rate")
        << 60300.0F << hms(17, 0, 0);
    QTest::newRow("the clock reads 18:00:00 at true 17:44:08") << 63848.0F << hms(18, 0, 0);
    QTest::newRow("the window's last whole second, 17:59:59, reads 18:16:06")
        << 64799.0F << hms(18, 16, 6);
    QTest::newRow("the window's end, 18:00:00, is still skewed and reads 18:16:07")
        << 64800.0F << hms(18, 16, 7);
    // The float nearest 60299.99 scales to just under 61200, and truncation gives 61199, which is
    // 16:59:59.
    QTest::newRow("a fraction of a second is truncated, not rounded")
        << 60299.99F << hms(16, 59, 59);
    QTest::newRow("midnight, skewed, is still midnight") << 0.0F << 0;
}

void TestDisplayedTime::skewTimeOfDay() {
    QFETCH(float, reading);
    QFETCH(int, expected);
    const TimeOfDay shown = SkewTimeOfDay(reading);
    QCOMPARE(secondsOf(shown), expected);
}

// Every single-precision reading the window holds: the parts stay in range, equal the whole part
// of the skewed value split up, and never run backwards.
void TestDisplayedTime::skewTimeOfDay_everyReadingInWindow() {
    int previous = -1;
    long count = 0;
    // Steps through every representable float in the window. The spacing is 1/512 below 32768 and
    // 1/256 above it, so there are about 368 × 512 + 32032 × 256 ≈ 8.39 million readings.
    for (float reading = 32400.0F; reading <= 64800.0F;
         reading = std::nextafter(reading, std::numeric_limits<float>::infinity())) {
        const TimeOfDay shown = SkewTimeOfDay(reading);
        // Reference value in double precision; the float path must give the same whole second for
        // every reading.
        const auto whole = static_cast<int>(std::trunc(double(reading) * 61200.0 / 60300.0));
        if (shown.hours < 9 || shown.hours > 18 || shown.minutes < 0 || shown.minutes > 59 ||
            shown.seconds < 0 || shown.seconds > 59 || secondsOf(shown) != whole ||
            secondsOf(shown) < previous) {
            QFAIL(qPrintable(QStringLiteral("reading %1 shows %2:%3:%4")
                                 .arg(double(reading), 0, 'f', 6)
                                 .arg(shown.hours)
                                 .arg(shown.minutes)
                                 .arg(shown.seconds)));
        }
        previous = secondsOf(shown);
        ++count;
    }
    QVERIFY(count > 8'000'000);
    // 64800 × 61200 / 60300 ≈ 65767.16, which truncates to 65767, that is 18:16:07.
    QCOMPARE(previous, hms(18, 16, 7));
}

void TestDisplayedTime::skewTimeOfDay_fails_data() {
    QTest::addColumn<float>("reading");
    QTest::addColumn<FailureKind>("kind");

    // 1e9 seconds is about 277,000 hours, far past the 32767 a signed 16-bit part can hold.
    QTest::newRow("hours beyond 16 bits overflow") << 1e9F << FailureKind::Overflow;
    QTest::newRow("negative hours beyond 16 bits overflow") << -1e9F << FailureKind::Overflow;
    QTest::newRow("largest single overflows")
        << std::numeric_limits<float>::max() << FailureKind::Overflow;
    QTest::newRow("infinity overflows")
        << std::numeric_limits<float>::infinity() << FailureKind::Overflow;
    QTest::newRow("NaN is an invalid operation")
        << std::numeric_limits<float>::quiet_NaN() << FailureKind::InvalidOperation;
}

void TestDisplayedTime::skewTimeOfDay_fails() {
    QFETCH(float, reading);
    QFETCH(FailureKind, kind);
    try {
        SkewTimeOfDay(reading);
        QFAIL("no failure");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), kind);
    }
}

void TestDisplayedTime::chooseDisplayedTime_data() {
    QTest::addColumn<QList<float>>("readings");
    QTest::addColumn<int>("now");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("calls");

    // The fake records each call's name in order. Reading once then asking the true time means the
    // first reading failed the start check. Three readings followed by composeTime means the
    // skewed path was taken.
    const QStringList trueAfterOne = {"secondsSinceMidnight", "currentTimeOfDay"};
    const QStringList trueAfterTwo = {"secondsSinceMidnight", "secondsSinceMidnight",
                                      "currentTimeOfDay"};
    const QStringList skewed = {"secondsSinceMidnight", "secondsSinceMidnight",
                                "secondsSinceMidnight", "composeTime"};

    QTest::newRow("first sample just below 09:00 gives the true time")
        << QList<float>{32399.9F} << hms(8, 59, 59) << "08:59:59" << trueAfterOne;
    QTest::newRow("true time is read afresh, so it may already be 09:00:00")
        << QList<float>{32399.9F} << hms(9, 0, 0) << "09:00:00" << trueAfterOne;
    // The true time is 0 here because the skewed path never asks for it.
    QTest::newRow("all samples at exactly 09:00:00 read 09:08:03")
        << QList<float>{32400.0F, 32400.0F, 32400.0F} << 0 << "09:08:03" << skewed;
    QTest::newRow("all samples at exactly 18:00:00 read 18:16:07")
        << QList<float>{64800.0F, 64800.0F, 64800.0F} << 0 << "18:16:07" << skewed;
    QTest::newRow("second sample just past 18:00 gives the true time")
        << QList<float>{64800.0F, std::nextafter(64800.0F, 1e6F)} << hms(18, 0, 0) << "18:00:00"
        << trueAfterTwo;
    QTest::newRow("second sample decides, not the first")
        << QList<float>{40000.0F, 70000.0F} << hms(19, 26, 40) << "19:26:40" << trueAfterTwo;
    QTest::newRow("computation uses the third sample")
        << QList<float>{32400.0F, 64800.0F, 60300.0F} << 0 << "17:00:00" << skewed;
    // 86399.9 passes the start check, since it is not below 09:00, and 0.01 passes the end check.
    // The third reading, 0.02, is then skewed to midnight.
    QTest::newRow("crossing midnight between samples reads 00:00:00")
        << QList<float>{86399.9F, 0.01F, 0.02F} << 0 << "00:00:00" << skewed;
    QTest::newRow("after 18:00 the true time, even if it reads as a skewed time did")
        << QList<float>{65000.0F, 65000.0F} << hms(18, 3, 20) << "18:03:20" << trueAfterTwo;
}

void TestDisplayedTime::chooseDisplayedTime() {
    QFETCH(QList<float>, readings);
    QFETCH(int, now);
    QFETCH(QString, shown);
    QFETCH(QStringList, calls);

    ScriptedTime time;
    time.readings.assign(readings.begin(), readings.end());
    time.now = TimeValue::fromSecondsOfDay(now);

    // The scripted readings are consumed in order, so each row's list decides exactly what each
    // check sees.
    const TimeValue value = ChooseDisplayedTime(time);

    QCOMPARE(QString::fromStdString(velmora::runtime::twentyFourHourText(value)), shown);
    QStringList made;
    for (const auto& call : time.calls) {
        made << QString::fromStdString(call);
    }
    QCOMPARE(made, calls);
    QVERIFY2(time.readings.empty(), "every scripted reading is taken");
}

void TestDisplayedTime::chooseDisplayedTime_failureInSkewReachesCaller() {
    ScriptedTime time;
    // Only the third reading is NaN, so both window checks pass. The skew's InvalidOperation must
    // then propagate out of ChooseDisplayedTime as a Failure.
    time.readings = {40000.0F, 40000.0F, std::numeric_limits<float>::quiet_NaN()};
    QVERIFY_THROWS_EXCEPTION(Failure, ChooseDisplayedTime(time));
}

QTEST_APPLESS_MAIN(TestDisplayedTime)
#include "tst_displayedtime.moc"
