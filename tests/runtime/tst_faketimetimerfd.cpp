// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// What libfaketime does to a timerfd on the wall clock, in the setting the tests of the real
// program use (a timestamp file read afresh at every reading, the monotonic clock left real): why
// WallClockTimer, which waits on such a timerfd, learns of a step of the faked clock at its next
// expiry, where a step of the real clock would cancel its wait at once. Each row arms a
// CLOCK_REALTIME timerfd for an absolute faked time a second ahead, may move the faked clock, and
// sees when the timer fires on the real monotonic clock. A libfaketime that behaves otherwise
// fails here with what it did instead.

#include <poll.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QTest>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "support/FakedClock.h"

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kAimMs = 1000;
// Generous margins for a loaded machine; what each row tells apart is a second, an hour or never.
constexpr std::int64_t kLateMs = 400;
constexpr int kWaitMs = 3000;

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// libfaketime replaces the C library's clock_gettime; the system call itself reads the kernel's
// own clocks, whatever the library fakes.
std::int64_t realClock(clockid_t clock) {
    timespec t{};
    syscall(SYS_clock_gettime, clock, &t);
    return nanoseconds(t);
}

std::int64_t fakedWallClock() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

std::int64_t remainingMs(int fd) {
    itimerspec value{};
    if (timerfd_gettime(fd, &value) != 0) {
        return -1;
    }
    return nanoseconds(value.it_value) / kNsPerMs;
}

}  // namespace

class TestFaketimeTimerfd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void anAbsoluteExpiryIsTranslatedOnceWhenSet_data();
    void anAbsoluteExpiryIsTranslatedOnceWhenSet();
};

void TestFaketimeTimerfd::initTestCase() {
    const QString missing = velmora::testing::fakedClockMissing();
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

// The faked clock is the real one plus an offset ("+N" or "-N" seconds), as the scenario scripts
// set it. Frozen times are left out: Debian 12's libfaketime 0.9.10 translates an expiry on a
// frozen clock by an offset other than that of the moment it is set (in a process that had run for
// a second or more, an expiry a second ahead fired at once).
void TestFaketimeTimerfd::anAbsoluteExpiryIsTranslatedOnceWhenSet_data() {
    QTest::addColumn<QByteArray>("clockWhenArmed");
    QTest::addColumn<QByteArray>("clockMovedTo");  // empty: left alone
    QTest::addColumn<int>("flags");

    const int absolute = TFD_TIMER_ABSTIME;
    const int cancelOnSet = TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET;
    QTest::newRow("an expiry two hours ahead of the real clock fires a second later")
        << QByteArray("+7200") << QByteArray() << absolute;
    QTest::newRow("an expiry two hours behind the real clock fires a second later")
        << QByteArray("-7200") << QByteArray() << absolute;
    QTest::newRow("a move forward of an hour neither moves nor cancels it")
        << QByteArray("+7200") << QByteArray("+10800") << cancelOnSet;
    QTest::newRow("a move back of an hour neither moves nor cancels it")
        << QByteArray("+7200") << QByteArray("+3600") << cancelOnSet;
}

void TestFaketimeTimerfd::anAbsoluteExpiryIsTranslatedOnceWhenSet() {
    QFETCH(QByteArray, clockWhenArmed);
    QFETCH(QByteArray, clockMovedTo);
    QFETCH(int, flags);

    velmora::testing::setFakedClock(clockWhenArmed);
    if (QTest::currentTestFailed()) {
        return;
    }
    // The faked clock must differ from the real one, or a timer on the real clock would pass too.
    const std::int64_t fakedAhead = fakedWallClock() - realClock(CLOCK_REALTIME);
    QVERIFY2(qAbs(fakedAhead) > 60 * 1000 * kNsPerMs,
             qPrintable(QStringLiteral("the faked clock is %1 ms from the real one")
                            .arg(fakedAhead / kNsPerMs)));

    const int fd = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    QVERIFY2(fd >= 0, std::strerror(errno));
    const auto closeFd = qScopeGuard([fd] { close(fd); });
    const std::int64_t aim = fakedWallClock() + kAimMs * kNsPerMs;
    itimerspec value{};
    value.it_value.tv_sec = static_cast<time_t>(aim / 1'000'000'000);
    value.it_value.tv_nsec = static_cast<long>(aim % 1'000'000'000);
    const std::int64_t armed = realClock(CLOCK_MONOTONIC);
    QVERIFY2(timerfd_settime(fd, flags, &value, nullptr) == 0, std::strerror(errno));

    // The time left is reported as the kernel holds it: the translated expiry, a second away.
    QVERIFY2(qAbs(remainingMs(fd) - kAimMs) < kLateMs,
             qPrintable(QStringLiteral("%1 ms left when armed").arg(remainingMs(fd))));
    if (!clockMovedTo.isEmpty()) {
        velmora::testing::setFakedClock(clockMovedTo);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(qAbs(remainingMs(fd) - kAimMs) < kLateMs,
                 qPrintable(QStringLiteral("%1 ms left after the move").arg(remainingMs(fd))));
    }

    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, kWaitMs);
    const std::int64_t firedMs = (realClock(CLOCK_MONOTONIC) - armed) / kNsPerMs;
    QVERIFY2(polled == 1, qPrintable(QStringLiteral("no expiry within %1 ms").arg(kWaitMs)));
    std::uint64_t expiries = 0;
    const ssize_t got = read(fd, &expiries, sizeof expiries);
    QVERIFY2(got == sizeof expiries,
             qPrintable(QStringLiteral("the read failed: %1").arg(std::strerror(errno))));
    QCOMPARE(expiries, std::uint64_t{1});
    QVERIFY2(firedMs > kAimMs - kLateMs && firedMs < kAimMs + kLateMs,
             qPrintable(QStringLiteral("fired %1 ms after it was armed").arg(firedMs)));
}

QTEST_APPLESS_MAIN(TestFaketimeTimerfd)
#include "tst_faketimetimerfd.moc"
