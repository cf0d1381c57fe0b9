// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// A clock is left running for weeks. This drives the real window through about a million ticks on
// a clock that moves one second per tick, so that it passes both ends of the skew window twelve
// times and midnight eleven times, and compares the heap in use after a warm-up with the heap at
// the end, two ticks that show the same time at the same window size.

#include <malloc.h>

#include <QFile>
#include <QTest>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>

#include "ClockWindow.h"
#include "runtime/qt/QtTimeServices.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime exports this; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using velmora::runtime::TimeServices;
using velmora::runtime::TimeValue;

namespace {

// The warm-up runs the clock through a whole day and on to 19:33:20, outside the skew window, so
// that the toolkit's caches of the glyphs drawn have met every time a day shows; the run ends ten
// whole days later. What the window holds depends on what it has shown (Qt keeps what it drew of
// the caption's glyphs, within a bound), so the two ticks compared show the same times at the same
// sizes before them.
constexpr long kWarmUpTicks = 128'000;
constexpr long kTicks = kWarmUpTicks + 10L * 86'400;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator replaces the one that mallinfo2 reports on; it keeps its own count of
// the bytes in use, freed blocks waiting in its quarantine not included.
std::size_t heapInUse() {
    return __sanitizer_get_current_allocated_bytes();
}
#else
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}
#endif

// Ticks between two passes of the event loop, which repaint the label and change the window's
// size. The heap in use follows the window's size (its backing store), so it is compared at two
// ticks that leave the window at the same size.
constexpr long kTicksPerPass = 1000;
constexpr QSize kSizes[] = {{662, 598}, {1600, 300}, {300, 900}, {120, 80}};
constexpr long kTicksPerCycle = kTicksPerPass * static_cast<long>(std::size(kSizes));
static_assert(kTicks % kTicksPerCycle == 0 && kWarmUpTicks % kTicksPerCycle == 0);
static_assert((kTicks - kWarmUpTicks) % TimeValue::kSecondsPerDay == 0);
// A leak of the smallest block at every tick would be some 14 MB by the end.
constexpr std::size_t kAllowedGrowth = 256 * 1024;

// The system's composition and locale text on a clock that advances one second at every tick
// and starts again at midnight.
class SteppingClock final : public TimeServices {
public:
    float secondsSinceMidnight() override { return static_cast<float>(now_); }
    TimeValue currentTimeOfDay() override {
        return TimeValue::fromSecondsOfDay(static_cast<int>(now_));
    }
    TimeValue composeTime(std::int16_t hours, std::int16_t minutes, std::int16_t seconds) override {
        return system_.composeTime(hours, minutes, seconds);
    }
    std::string timeText(TimeValue time) override { return system_.timeText(time); }

    void advance() { now_ = std::fmod(now_ + 1.0, TimeValue::kSecondsPerDay); }

private:
    double now_ = 8 * 3600.0;
    velmora::runtime::qt::QtTimeServices system_;
};

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

}  // namespace

class TestLongRun : public QObject {
    Q_OBJECT

private slots:
    void manyTicksDoNotGrowTheHeap();
};

void TestLongRun::manyTicksDoNotGrowTheHeap() {
    velmora::testing::ClockWindow<SteppingClock> window;
    QVERIFY(window.timer && window.label);
    window.form->Load();
    // The ticks are driven from here; the timer's own would only add a few.
    window.timer->stop();
    window.show();

    std::size_t heapAfterWarmUp = 0;
    long residentAfterWarmUp = 0;
    for (long tick = 1; tick <= kTicks; ++tick) {
        // Under Qt Test's plain QApplication the runtime's guard rethrows a tick's failure, so it
        // reaches here; the report names the tick rather than ending the run.
        try {
            window.tick();
        } catch (const std::exception& failure) {
            QFAIL(qPrintable(QStringLiteral("tick %1 failed: %2")
                                 .arg(tick)
                                 .arg(QString::fromUtf8(failure.what()))));
        }
        window.time.advance();
        if (tick % kTicksPerPass == 0) {
            window.form->resize(kSizes[(tick / kTicksPerPass) % std::size(kSizes)]);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (tick == kWarmUpTicks) {
            heapAfterWarmUp = heapInUse();
            residentAfterWarmUp = residentKiB();
        }
    }
    const std::size_t heapAtEnd = heapInUse();
    const long residentAtEnd = residentKiB();
    qInfo("%ld ticks: heap in use %zu bytes after %ld, %zu at the end; resident %ld KiB, then %ld",
          kTicks, heapAfterWarmUp, kWarmUpTicks, heapAtEnd, residentAfterWarmUp, residentAtEnd);

    // The last tick read one second before where the clock stands now, outside the skew window.
    const int lastReading = static_cast<int>(window.time.secondsSinceMidnight()) - 1;
    QVERIFY(lastReading < 9 * 3600 || lastReading > 18 * 3600);
    QCOMPARE(window.label->text().toStdString(),
             window.time.timeText(TimeValue::fromSecondsOfDay(lastReading)));
    QVERIFY2(heapAtEnd <= heapAfterWarmUp + kAllowedGrowth,
             qPrintable(QStringLiteral("the heap grew by %1 bytes")
                            .arg(static_cast<qint64>(heapAtEnd - heapAfterWarmUp))));
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
