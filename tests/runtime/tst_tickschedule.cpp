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
// Wall-clock readings and the boundaries aimed at are in microseconds since the epoch. kSecond is
// 2026-12-14 16:45:00 UTC, kLastSecondOfDay the last second of that day.
constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kSecond = 1797266700000 * kMs;
constexpr std::int64_t kLastSecondOfDay = 1797292799000 * kMs;
constexpr std::int64_t kHour = 3600000 * kMs;

// Drives a schedule on a fake wall clock: started at `start`, then expiring at each of
// `expiries`. Says what it did: "wait W" for the first wait, then "tick W" or "again W" for each
// expiry, with the wait after it: from the reading to the boundary aimed at, in microseconds.
QString run(int interval, std::int64_t start, const QList<qint64>& expiries) {
    TickSchedule schedule;
    schedule.start(interval, start);
    QStringList said{QStringLiteral("wait %1").arg(schedule.boundaryUs() - start)};
    for (const qint64 now : expiries) {
        const bool tick = schedule.expired(now);
        said << QStringLiteral("%1 %2")
                    .arg(tick ? QStringLiteral("tick") : QStringLiteral("again"))
                    .arg(schedule.boundaryUs() - now);
    }
    return said.join(QStringLiteral(", "));
}
}  // namespace

class TestTickSchedule : public QObject {
    Q_OBJECT

private slots:
    void ticksLandOnTheWallClocksWholeIntervals_data();
    void ticksLandOnTheWallClocksWholeIntervals();
};

void TestTickSchedule::ticksLandOnTheWallClocksWholeIntervals_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<qint64>>("expiries");
    QTest::addColumn<QString>("outcomes");

    // The timer wakes a little after the boundary it was armed for; each wait is aimed afresh, at
    // the second itself.
    QTest::newRow("started early in a second: the first tick at the next whole second")
        << 1000 << qint64{kSecond + 300 * kMs}
        << QList<qint64>{kSecond + 1000400, kSecond + 2001300}
        << "wait 700000, tick 999600, tick 998700";
    QTest::newRow("on the second to the microsecond: a microsecond early is no tick")
        << 1000 << qint64{kSecond + 300250} << QList<qint64>{kSecond + 1000000, kSecond + 1999999}
        << "wait 699750, tick 1000000, again 1";
    QTest::newRow("started late in a second: the first tick at the one after, nearer one second")
        << 1000 << qint64{kSecond + 700 * kMs} << QList<qint64>{kSecond + 2000200}
        << "wait 1300000, tick 999800";
    QTest::newRow("a tick that wakes late is pulled back onto the second")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 1040 * kMs, kSecond + 2000500}
        << "wait 1000000, tick 960000, tick 999500";
    QTest::newRow("stepped back a little, it wakes before the second: no tick, aimed again")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 999800, kSecond + 1000100}
        << "wait 1000000, again 200, tick 999900";
    QTest::newRow("stepped back less than a second: no second tick in the same second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2000500 - 600 * kMs, kSecond + 2000500}
        << "wait 1000000, tick 999500, again 599500, tick 999500";
    QTest::newRow("stepped back an hour: a tick at once, not a wait as long as the step")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2300500 - kHour, kSecond + 3000500 - kHour}
        << "wait 1000000, tick 999500, tick 699500, tick 999500";
    QTest::newRow("stepped forward an hour: one tick at once, then back on the second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1000500, kSecond + 2500500 + kHour, kSecond + 3000500 + kHour}
        << "wait 1000000, tick 999500, tick 499500, tick 999500";
    QTest::newRow("continued after a stop of seconds: one tick, not one per second missed")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 5500 * kMs, kSecond + 6000500}
        << "wait 1000000, tick 500000, tick 999500";
    QTest::newRow("across midnight: the new day's first second like any other")
        << 1000 << qint64{kLastSecondOfDay + 300 * kMs}
        << QList<qint64>{kLastSecondOfDay + 1000500, kLastSecondOfDay + 2000500}
        << "wait 700000, tick 999500, tick 999500";
    QTest::newRow("before 1970: whole seconds still counted downwards")
        << 1000 << qint64{-1700 * kMs} << QList<qint64>{-999500, 500}
        << "wait 700000, tick 999500, tick 999500";
    QTest::newRow("a quarter-second interval: on whole quarters")
        << 250 << qint64{kSecond + 100 * kMs} << QList<qint64>{kSecond + 250500, kSecond + 500500}
        << "wait 150000, tick 249500, tick 249500";
}

void TestTickSchedule::ticksLandOnTheWallClocksWholeIntervals() {
    QFETCH(int, interval);
    QFETCH(qint64, start);
    QFETCH(QList<qint64>, expiries);
    QFETCH(QString, outcomes);
    QCOMPARE(run(interval, start, expiries), outcomes);
}

QTEST_APPLESS_MAIN(TestTickSchedule)
#include "tst_tickschedule.moc"
