// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <dlfcn.h>
#include <sys/timerfd.h>

#include <QCoreApplication>
#include <QList>
#include <QSocketNotifier>
#include <QTest>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <utility>

#include "runtime/qt/Application.h"
#include "runtime/qt/WallClockTimer.h"
#include "support/Eventually.h"
#include "support/KernelTimer.h"
#include "support/SuiteApplication.h"

using velmora::runtime::qt::WallClockTimer;

namespace {

// Wall-clock readings in microseconds since the epoch: kSecond is 2099-12-14 16:45:00 UTC, ahead
// of any real clock the suite runs on, so that the real timer armed for a fake time waits, and what
// the kernel has armed can be asked and compared.
constexpr std::int64_t kMs = 1000;
constexpr std::int64_t kSecond = 4100949900000 * kMs;
constexpr std::int64_t kHour = 3600000 * kMs;

// Set by a test: the wall clock is set while the timer arms itself next. It runs once, after the
// kernel has armed the timer, and the call then answers as the kernel answers an arming of an
// absolute timer that cancels on a set of the clock, when the clock was set since the descriptor
// was last read: armed, and -1 with ECANCELED.
std::function<void()> clockSetWhileArming;

}  // namespace

// The timer's own calls reach the system through this definition, which the executable's symbols
// put ahead of the C library's.
extern "C" int timerfd_settime(int fd, int flags, const itimerspec* value,
                               itimerspec* old) noexcept {
    using Call = int (*)(int, int, const itimerspec*, itimerspec*);
    static const auto system = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "timerfd_settime"));
    const int armed = system(fd, flags, value, old);
    if (armed != 0 || !clockSetWhileArming || (flags & TFD_TIMER_CANCEL_ON_SET) == 0) {
        return armed;
    }
    std::exchange(clockSetWhileArming, {})();
    errno = ECANCELED;
    return -1;
}

namespace {

// A timer on a wall clock that the test sets; the timer's expiries are delivered by the test.
// When each tick is due is tst_tickschedule's; this is the wiring of the rule to the system's
// timer. The fake clock's times are real ones, past or to come, so the real timer armed for them
// may be due at once; nothing here runs the event loop that would deliver that.
struct FakeClockTimer {
    std::int64_t now = 0;
    std::function<void()> onTick = [] {};
    WallClockTimer timer{[this] { onTick(); }, nullptr, [this] { return now; }};

    // What the event loop does when the timer's descriptor is ready, without waiting for it.
    void expire() {
        auto* expiries = timer.findChild<QSocketNotifier*>();
        QVERIFY(expiries != nullptr && expiries->isEnabled());
        QEvent ready(QEvent::SockAct);
        QCoreApplication::sendEvent(expiries, &ready);
    }
};

}  // namespace

class TestWallClockTimer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void theTimerTicksOnlyOnAWholeSecondOfTheWallClock();
    void aTickThatStopsTheTimerLeavesItStopped();
    void aFailingTickReturnsNormallyWithTheTimerArmed_data();
    void aFailingTickReturnsNormallyWithTheTimerArmed();
    void aClockSetWhileArmingEndsTheWaitAtOnce_data();
    void aClockSetWhileArmingEndsTheWaitAtOnce();

private:
    // The runtime's guard hands a tick's failure to the application.
    SuiteApplication application_{"tst_wallclocktimer"};
};

void TestWallClockTimer::initTestCase() {
    application_.start();
}

void TestWallClockTimer::cleanup() {
    application_->takeFailure();
    clockSetWhileArming = {};
}

void TestWallClockTimer::cleanupTestCase() {
    application_.end();
}

// The wall-clock times the timer is armed for, and which expiries run its tick handler, each after
// the timer is armed for the next tick.
void TestWallClockTimer::theTimerTicksOnlyOnAWholeSecondOfTheWallClock() {
    FakeClockTimer fixture;
    // How far after kSecond the timer was armed for when each tick ran.
    QList<qint64> ticks;
    fixture.onTick = [&] {
        QVERIFY(fixture.timer.isActive());
        ticks << fixture.timer.armedFor() - kSecond;
    };
    // Aimed at the second itself, to the microsecond.
    fixture.now = kSecond + 300250;
    fixture.timer.startTicking(1000);
    QVERIFY(fixture.timer.isActive());
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, kSecond + 1000 * kMs);

    // Woken before the second (a wall clock stepped back a little): no tick, the same second
    // aimed at again.
    fixture.now = kSecond + 999800;
    fixture.expire();
    QVERIFY(ticks.isEmpty());
    QVERIFY(fixture.timer.isActive());
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, kSecond + 1000 * kMs);

    fixture.now = kSecond + 1000500;
    fixture.expire();
    QCOMPARE(ticks, QList<qint64>{2000 * kMs});

    // The wall clock stepped back into the second just shown: no second tick in it.
    fixture.now = kSecond + 1400500;
    fixture.expire();
    QCOMPARE(ticks.size(), 1);
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, kSecond + 2000 * kMs);

    // Stepped forward by an hour: a tick at once, then back on the whole second.
    fixture.now = kSecond + (3600000 + 2500) * kMs;
    fixture.expire();
    QCOMPARE(ticks, (QList<qint64>{2000 * kMs, (3600000 + 3000) * kMs}));
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, kSecond + (3600000 + 3000) * kMs);
}

// The timer arms itself for the next tick before it runs the handler, so a handler that stops it
// is the last word.
void TestWallClockTimer::aTickThatStopsTheTimerLeavesItStopped() {
    FakeClockTimer fixture;
    fixture.now = kSecond + 300 * kMs;
    fixture.timer.startTicking(1000);
    fixture.now = kSecond + 1000500;
    fixture.onTick = [&] { fixture.timer.stop(); };
    fixture.expire();
    QVERIFY(!fixture.timer.isActive());
    QCOMPARE(velmora::testing::kernelArmedFor(fixture.timer).latest, 0);
}

void TestWallClockTimer::aFailingTickReturnsNormallyWithTheTimerArmed_data() {
    QTest::addColumn<bool>("fails");
    // Unguarded, the timer's expiry would carry an escaping failure back out through the toolkit's
    // delivery of the event; through the runtime's guard it returns normally, the timer armed for
    // the next tick all the same, and the failure waits at the application to be reported.
    QTest::newRow("a tick that fails returns normally from the timer's expiry") << true;
    QTest::newRow("a tick that succeeds hands nothing over") << false;
}

void TestWallClockTimer::aFailingTickReturnsNormallyWithTheTimerArmed() {
    QFETCH(bool, fails);
    FakeClockTimer fixture;
    int calls = 0;
    fixture.onTick = [&] {
        ++calls;
        if (fails) {
            throw std::runtime_error("the tick under test");
        }
    };
    fixture.now = kSecond;
    fixture.timer.startTicking(1000);
    fixture.now = kSecond + 1000500;
    QVERIFY_THROWS_NO_EXCEPTION(fixture.expire());

    QCOMPARE(calls, 1);
    QVERIFY2(fixture.timer.isActive(), "the timer stays armed for the next tick");
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, kSecond + 2000 * kMs);
    QCOMPARE(static_cast<bool>(application_->takeFailure()), fails);

    // Its own signal runs the handler under the same guard, without a wait.
    QVERIFY_THROWS_NO_EXCEPTION(emit fixture.timer.ticked());
    QCOMPARE(calls, 2);
    QCOMPARE(static_cast<bool>(application_->takeFailure()), fails);
}

void TestWallClockTimer::aClockSetWhileArmingEndsTheWaitAtOnce_data() {
    QTest::addColumn<bool>("afterAnExpiry");
    // The wall clock is set back an hour between the timer's last reading of it and its arming:
    // the kernel arms the timer for the boundary reckoned before the step, an hour and a second
    // away, and says so only with ECANCELED. That is no failure, and the clock must not wait out
    // the hour: the wait ends at once and the expiry's fresh reading decides, as it would had the
    // step come a moment later.
    QTest::newRow("set while the timer is first armed") << false;
    QTest::newRow("set while the timer is armed again after a tick") << true;
}

void TestWallClockTimer::aClockSetWhileArmingEndsTheWaitAtOnce() {
    QFETCH(bool, afterAnExpiry);
    FakeClockTimer fixture;
    QList<qint64> ticks;
    fixture.onTick = [&] { ticks << fixture.now; };
    fixture.now = kSecond + 300 * kMs;
    if (afterAnExpiry) {
        fixture.timer.startTicking(1000);
        fixture.now = kSecond + 1000500;
    }
    const std::int64_t setTo = fixture.now - kHour;
    clockSetWhileArming = [&] { fixture.now = setTo; };
    if (afterAnExpiry) {
        fixture.expire();
    } else {
        QVERIFY_THROWS_NO_EXCEPTION(fixture.timer.startTicking(1000));
    }
    QVERIFY2(!clockSetWhileArming, "the set came while the timer armed itself");
    QVERIFY(!application_->takeFailure());
    QVERIFY(fixture.timer.isActive());

    // The clock went back past the last tick: a tick at once, then the next second of the new
    // time aimed at.
    const qsizetype before = ticks.size();
    EVENTUALLY_COMPARE(ticks.size(), before + 1);
    QCOMPARE(ticks.last(), setTo);
    VERIFY_KERNEL_ARMED_FOR(fixture.timer, (setTo / (1000 * kMs) + 1) * 1000 * kMs);
    QVERIFY(!application_->takeFailure());
}

QTEST_APPLESS_MAIN(TestWallClockTimer)
#include "tst_wallclocktimer.moc"
