#include <QList>
#include <QStringList>
#include <QTest>
#include <cstdint>

#include "runtime/TickSchedule.h"

using velmora::runtime::TickSchedule;

namespace {
// Whole seconds of the wall clock in milliseconds since the epoch: 2026-12-14 16:45:00 UTC and
// the last second of that day.
constexpr std::int64_t kSecond = 1797266700000;
constexpr std::int64_t kLastSecondOfDay = 1797292799000;
constexpr std::int64_t kHour = 3600000;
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

    // The timer wakes a millisecond or so after the wait it was given; each wait is aimed afresh.
    QTest::newRow("started early in a second: the first tick at the next whole second")
        << 1000 << qint64{kSecond + 300} << QList<qint64>{kSecond + 1002, kSecond + 2003}
        << "wait 702, tick 1000, tick 999";
    QTest::newRow("started late in a second: the first tick at the one after, nearer one second")
        << 1000 << qint64{kSecond + 700} << QList<qint64>{kSecond + 2002} << "wait 1302, tick 1000";
    QTest::newRow("a tick that wakes late is pulled back onto the second")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 1040, kSecond + 2002}
        << "wait 1002, tick 962, tick 1000";
    QTest::newRow("a wall clock slewed slow wakes it before the second: no tick, aimed again")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 999, kSecond + 1002}
        << "wait 1002, again 3, tick 1000";
    QTest::newRow("stepped back less than a second: no second tick in the same second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1002, kSecond + 2002 - 600, kSecond + 2002}
        << "wait 1002, tick 1000, again 600, tick 1000";
    QTest::newRow("stepped back an hour: a tick at once, not a wait as long as the step")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1002, kSecond + 2302 - kHour, kSecond + 3002 - kHour}
        << "wait 1002, tick 1000, tick 700, tick 1000";
    QTest::newRow("stepped forward an hour: one tick at once, then back on the second")
        << 1000 << qint64{kSecond}
        << QList<qint64>{kSecond + 1002, kSecond + 2002 + kHour + 500, kSecond + 3002 + kHour}
        << "wait 1002, tick 1000, tick 500, tick 1000";
    QTest::newRow("continued after a stop of seconds: one tick, not one per second missed")
        << 1000 << qint64{kSecond} << QList<qint64>{kSecond + 5500, kSecond + 6002}
        << "wait 1002, tick 502, tick 1000";
    QTest::newRow("across midnight: the new day's first second like any other")
        << 1000 << qint64{kLastSecondOfDay + 300}
        << QList<qint64>{kLastSecondOfDay + 1002, kLastSecondOfDay + 2002}
        << "wait 702, tick 1000, tick 1000";
    QTest::newRow("before 1970: whole seconds still counted downwards")
        << 1000 << qint64{-1700} << QList<qint64>{-998, 2} << "wait 702, tick 1000, tick 1000";
    QTest::newRow("a quarter-second interval: on whole quarters")
        << 250 << qint64{kSecond + 100} << QList<qint64>{kSecond + 252, kSecond + 502}
        << "wait 152, tick 250, tick 250";
    QTest::newRow("a wait longer than the timer takes: taken in two parts")
        << kLongest << qint64{kLongest / 2 + 1}
        << QList<qint64>{kLongest / 2 + 1 + qint64{kLongest}, 2 * qint64{kLongest} + 2}
        << "wait 2147483647, again 1073741825, tick 2147483647";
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
