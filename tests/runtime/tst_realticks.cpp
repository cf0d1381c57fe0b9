// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// The timer on the real clock, through the system's timer and the toolkit's event loop. Its check
// holds only on a machine that runs each tick within half a second of its due time: a suite of its
// own, so that the package's build can leave it out and still run tst_wallclocktimer, whose checks
// do not time anything.

#include <QDateTime>
#include <QList>
#include <QTest>

#include "runtime/qt/WallClockTimer.h"
#include "support/Eventually.h"

using velmora::runtime::qt::WallClockTimer;

class TestRealTicks : public QObject {
    Q_OBJECT

private slots:
    void realTicksLandEarlyInSuccessiveSecondsOfTheWallClock();
};

// A few ticks, each in the next second of the wall clock and early in it (the margin is wide, for a
// loaded machine; the benchmarks measure how early).
void TestRealTicks::realTicksLandEarlyInSuccessiveSecondsOfTheWallClock() {
    QList<qint64> at;
    WallClockTimer timer([&] { at << QDateTime::currentMSecsSinceEpoch(); });
    timer.startTicking(1000);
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

QTEST_GUILESS_MAIN(TestRealTicks)
#include "tst_realticks.moc"
