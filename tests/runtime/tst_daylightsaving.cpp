// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// The system clock's readings and the time shown on the two daylight-saving change days of a zone
// (Europe/Berlin, 2026: 02:00 CET becomes 03:00 CEST on 29 March, 03:00 CEST becomes 02:00 CET on
// 25 October). The clock is frozen at each case's wall time by libfaketime, which CTest preloads
// with a timestamp file that this test writes; the zone comes from TZ.

#include <QDateTime>
#include <QLocale>
#include <QTest>
#include <initializer_list>

#include "display/DisplayedTime.h"
#include "runtime/qt/QtTimeServices.h"
#include "support/FakedClock.h"

using velmora::runtime::qt::QtTimeServices;

namespace {
constexpr int kCet = 3600;
constexpr int kCest = 7200;
constexpr int kEitherOffset = 0;
}  // namespace

class TestDaylightSaving : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wallClockTimeDecides_data();
    void wallClockTimeDecides();

private:
    // Freezes the faked wall clock at the local time `when` ("YYYY-MM-DD hh:mm:ss").
    static void setClock(const QString& when);
};

void TestDaylightSaving::initTestCase() {
    const QString missing = velmora::testing::fakedClockMissing();
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY2(qgetenv("TZ") == "Europe/Berlin", "run through CTest, which sets TZ=Europe/Berlin");
}

void TestDaylightSaving::setClock(const QString& when) {
    velmora::testing::setFakedClock(when.toUtf8());
    if (QTest::currentTestFailed()) {
        return;
    }
    // The faked clock must really read that wall time; otherwise every case below proves nothing.
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), when);
}

void TestDaylightSaving::wallClockTimeDecides_data() {
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("utcOffset");
    QTest::addColumn<float>("secondsSinceMidnight");
    QTest::addColumn<QString>("shown");

    // Seven hours have passed since midnight at 09:00 on the short day and nine on the long one;
    // the window opens at 09:00 on the wall clock all the same.
    struct Case {
        const char* name;
        const char* time;
        int offset;
        float seconds;
        const char* shown;
    };
    // The rows of one change day, named after the change.
    const auto addDay = [](const char* change, const char* date, std::initializer_list<Case> day) {
        for (const Case& c : day) {
            QTest::addRow("%s: %s", change, c.name)
                << QStringLiteral("%1 %2").arg(QLatin1String(date), QLatin1String(c.time))
                << c.offset << c.seconds << QString::fromLatin1(c.shown);
        }
    };
    addDay("spring forward", "2026-03-29",
           {
               {"last second before the change, true time", "01:59:59", kCet, 7199, "01:59:59"},
               {"first second after the change, true time", "03:00:00", kCest, 10800, "03:00:00"},
               {"a second before the window, true time", "08:59:59", kCest, 32399, "08:59:59"},
               {"the window opens at 09:00 wall time", "09:00:00", kCest, 32400, "09:08:03"},
               {"inside the window, skewed", "16:45:00", kCest, 60300, "17:00:00"},
               {"the window's last second, skewed", "18:00:00", kCest, 64800, "18:16:07"},
               {"after the window, true time", "18:00:01", kCest, 64801, "18:00:01"},
           });
    addDay("fall back", "2026-10-25",
           {
               {"before the change, true time", "01:59:59", kCest, 7199, "01:59:59"},
               // 02:30 comes twice; whichever the clock is at, the wall clock reads 02:30.
               {"the repeated hour, true time", "02:30:00", kEitherOffset, 9000, "02:30:00"},
               {"after the change, true time", "03:00:00", kCet, 10800, "03:00:00"},
               {"a second before the window, true time", "08:59:59", kCet, 32399, "08:59:59"},
               {"the window opens at 09:00 wall time", "09:00:00", kCet, 32400, "09:08:03"},
               {"inside the window, skewed", "16:45:00", kCet, 60300, "17:00:00"},
               {"the window's last second, skewed", "18:00:00", kCet, 64800, "18:16:07"},
               {"after the window, true time", "18:00:01", kCet, 64801, "18:00:01"},
           });
}

void TestDaylightSaving::wallClockTimeDecides() {
    QFETCH(QString, when);
    QFETCH(int, utcOffset);
    QFETCH(float, secondsSinceMidnight);
    QFETCH(QString, shown);

    setClock(when);
    if (QTest::currentTestFailed()) {
        return;
    }
    if (utcOffset != kEitherOffset) {
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), utcOffset);
    }
    QtTimeServices time{QLocale::c()};
    QCOMPARE(time.secondsSinceMidnight(), secondsSinceMidnight);
    QCOMPARE(time.currentTimeOfDay().secondsOfDay(), static_cast<int>(secondsSinceMidnight));
    const auto displayed = velmora::display::ChooseDisplayedTime(time);
    QCOMPARE(QString::fromStdString(time.timeText(displayed)), shown);
}

QTEST_APPLESS_MAIN(TestDaylightSaving)
#include "tst_daylightsaving.moc"
