// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QList>
#include <QStringList>
#include <QTest>
#include <cstdint>

#include "runtime/TickSchedule.h"

using velmora::runtime::TickSchedule;

namespace {
// Wall-clock readings are in microseconds since the epoch; the waits the schedule gives are in
// milliseconds. kSecond is 2026-12-14 16:45:00 UTC, kLastSecondOfDay the last second of that day.
constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kSecond = 1797266700000 * kMs;
constexpr std::int64_t kLastSecondOfDay = 1797292799000 * kMs;
constexpr std::int64_t kHour = 3600000 * kMs;
constexpr int kLongest = 0x7fffffff;

// Drives a schedule on a fake wall clock: started at `start`, then expiring at each of
// `expiries`. Says what it did: "wait W" for the first wait armed, then "tick W" or "again W" for
// each expiry, with the wait armed after it.
QString run(int interval, std::int64_t start, const QList<qint64>& expiries) {
    TickSchedule schedule;
    schedule.start(interval, start);
    QStringList said{QStringLiteral("wait %1").arg(schedule.waitFrom(start))};
    for (const qint64 now : expiries) {
        const bool tick = schedule.expired(now);
        said << QStringLiteral("%1 %2")
                    .arg(tick ? QStringLiteral("tick") : QStringLiteral("again"))
                    .arg(schedule.waitFrom(now));
    }
    return said.join(QStringLiteral(", "));
}
}  // namespace

class TestTickSchedule : public QObject {
    Q_OBJECT

private slots:
    void ticksLandJustAfterTheWallClocksWholeIntervals_data();
    void ticksLandJustAfterTheWallClocksWholeIntervals();
};

void TestTickSchedule::ticksLandJustAfterTheWallClocksWholeIntervals_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<qint64>>("expiries");
    QTest::addColumn<QString>("outcomes");

    // The timer wakes up to a millisecond or so after the wait it was given; each wait is aimed
    // afresh, at the second itself, and rounded up to the timer's whole milliseconds.
    QTest::newRow("started early in a second: the first tick at the next whole second")
        << 1000 << qint64{kSecond + 300 * kMs}
        << QList<qint64>{kSecond + 1000400, kSecond + 2001300} << "wait 700, tick 1000, tick 999";
    QTest::newRow("a part of a millisecond left to wait is waited for, not cut off")
        << 1000 << qint64{kSecond + 300250} << QList<qint64>{kSecond + 1000000, kSecond + 1999999}
        << "wait 700, tick 1000, again 1";
    QTest::newRow("started late in a second: the first tick at the one after, nearer one second")
        << 1000 << qint64{kSecond + 700 * kMs} << QList<qint64>{kSecond + 2000200}
        << "wait 1300, tick 1000";
    QTest::newRow("a tick that wakes late is pulled back onto the second")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 1040 * kMs, kSecond + 2000500}
        << "wait 1000, tick 960, tick 1000";
    QTest::newRow("stepped back a little, it wakes before the second: no tick, aimed again")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 999800, kSecond + 1000100}
        << "wait 1000, again 1, tick 1000";
    QTest::newRow("stepped back less than a second: no second tick in the same second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2000500 - 600 * kMs, kSecond + 2000500}
        << "wait 1000, tick 1000, again 600, tick 1000";
    QTest::newRow("stepped back an hour: a tick at once, not a wait as long as the step")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2300500 - kHour, kSecond + 3000500 - kHour}
        << "wait 1000, tick 1000, tick 700, tick 1000";
    QTest::newRow("stepped forward an hour: one tick at once, then back on the second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2500500 + kHour, kSecond + 3000500 + kHour}
        << "wait 1000, tick 1000, tick 500, tick 1000";
    QTest::newRow("continued after a stop of seconds: one tick, not one per second missed")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 5500 * kMs, kSecond + 6000500}
        << "wait 1000, tick 500, tick 1000";
    QTest::newRow("across midnight: the new day's first second like any other")
        << 1000 << qint64{kLastSecondOfDay + 300 * kMs}
        << QList<qint64>{kLastSecondOfDay + 1000500, kLastSecondOfDay + 2000500}
        << "wait 700, tick 1000, tick 1000";
    QTest::newRow("before 1970: whole seconds still counted downwards")
        << 1000 << qint64{-1700 * kMs} << QList<qint64>{-999500, 500}
        << "wait 700, tick 1000, tick 1000";
    QTest::newRow("a quarter-second interval: on whole quarters")
        << 250 << qint64{kSecond + 100 * kMs} << QList<qint64>{kSecond + 250500, kSecond + 500500}
        << "wait 150, tick 250, tick 250";
    QTest::newRow("a wait longer than the timer takes: taken in two parts")
        << kLongest << qint64{(kLongest / 2 + 1) * kMs}
        << QList<qint64>{(kLongest / 2 + 1 + qint64{kLongest}) * kMs, 2 * qint64{kLongest} * kMs}
        << "wait 2147483647, again 1073741823, tick 2147483647";
}

void TestTickSchedule::ticksLandJustAfterTheWallClocksWholeIntervals() {
    QFETCH(int, interval);
    QFETCH(qint64, start);
    QFETCH(QList<qint64>, expiries);
    QFETCH(QString, outcomes);
    QCOMPARE(run(interval, start, expiries), outcomes);
}

QTEST_APPLESS_MAIN(TestTickSchedule)
#include "tst_tickschedule.moc"
