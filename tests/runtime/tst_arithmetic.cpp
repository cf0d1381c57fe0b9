// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QTest>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/Arithmetic.h"
#include "runtime/Decimal4.h"
#include "runtime/Failure.h"

using namespace velmora::runtime;

// Lets FailureKind travel through Qt Test data columns and QFETCH; the Operation declaration
// further down does the same for the local enum, outside the namespace as the macro requires.
Q_DECLARE_METATYPE(FailureKind)

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The checked conversion or operation a fault case runs.
enum class Operation { Int16, Divide, Single, Checked };

// Passes only when the operation throws runtime::Failure of the given kind; returning normally
// fails the test, and any other exception is not caught here.
template <typename F>
void expectFailure(F&& operation, FailureKind kind) {
    try {
        operation();
        QFAIL("no failure");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), kind);
    }
}
}  // namespace

Q_DECLARE_METATYPE(Operation)

class TestArithmetic : public QObject {
    Q_OBJECT

private slots:
    void toInt16_data();
    void toInt16();
    void faults_data();
    void faults();
    void failureMessageNamesKindAndStep();
    void wallTimeSecondsOutsideA32BitTimeTOverflow_data();
    void wallTimeSecondsOutsideA32BitTimeTOverflow();
    void decimalNearest_data();
    void decimalNearest();
    void decimalArithmeticIsExactAndChecked();
};

void TestArithmetic::toInt16_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("largest 16-bit value converts") << 32767.0 << 32767;
    QTest::newRow("smallest 16-bit value converts") << -32768.0 << -32768;
    QTest::newRow("negative zero is zero") << -0.0 << 0;
    QTest::newRow("a fraction rounds half to even, down") << 2.5 << 2;
    QTest::newRow("a fraction rounds half to even, up") << 3.5 << 4;
    QTest::newRow("just below the top rounds into range") << 32767.4 << 32767;
}

void TestArithmetic::toInt16() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(int(velmora::runtime::toInt16(value, "test")), expected);
}

// Column b is read only by the Divide rows; the others fill it with 0.0.
void TestArithmetic::faults_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("one past the 16-bit top overflows")
        << Operation::Int16 << 32768.0 << 0.0 << FailureKind::Overflow;
    // 32767.5 lies below the top, but half to even rounds it to 32768, which no longer fits.
    QTest::newRow("rounding up past the 16-bit top overflows")
        << Operation::Int16 << 32767.5 << 0.0 << FailureKind::Overflow;
    QTest::newRow("one below the 16-bit bottom overflows")
        << Operation::Int16 << -32769.0 << 0.0 << FailureKind::Overflow;
    QTest::newRow("NaN to 16 bits is invalid")
        << Operation::Int16 << kNaN << 0.0 << FailureKind::InvalidOperation;
    QTest::newRow("dividing by zero is caught before dividing")
        << Operation::Divide << 1.0 << 0.0 << FailureKind::DivisionByZero;
    // A zero divisor is reported as DivisionByZero even when the dividend is also zero, where
    // plain division would give NaN.
    QTest::newRow("zero over zero is a division by zero too")
        << Operation::Divide << 0.0 << 0.0 << FailureKind::DivisionByZero;
    // 1e308 / 1e-308 would be 1e616, beyond the largest double of about 1.8e308.
    QTest::newRow("a quotient beyond double range overflows")
        << Operation::Divide << 1e308 << 1e-308 << FailureKind::Overflow;
    // The largest float is about 3.4e38, so 1e39 cannot narrow.
    QTest::newRow("beyond single range overflows instead of becoming infinite")
        << Operation::Single << 1e39 << 0.0 << FailureKind::Overflow;
    QTest::newRow("an infinite result is an overflow")
        << Operation::Checked << kInfinity << 0.0 << FailureKind::Overflow;
    QTest::newRow("a NaN result is an invalid operation")
        << Operation::Checked << kNaN << 0.0 << FailureKind::InvalidOperation;
}

void TestArithmetic::faults() {
    QFETCH(Operation, operation);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(FailureKind, kind);
    expectFailure(
        [&] {
            // Each case discards the result; only whether and how the call throws matters.
            switch (operation) {
                case Operation::Int16:
                    velmora::runtime::toInt16(a, "test");
                    break;
                case Operation::Divide:
                    checkedDivide(a, b, "test");
                    break;
                case Operation::Single:
                    toSingle(a, "test");
                    break;
                case Operation::Checked:
                    checked(a, "test");
                    break;
            }
        },
        kind);
}

// toInteger<std::int32_t> accepts exactly -2147483648 to 2147483647, the range of a 32-bit time_t.
void TestArithmetic::wallTimeSecondsOutsideA32BitTimeTOverflow_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("fits");

    // The timer's expiry goes through toInteger<time_t>; where time_t has 32 bits this is what
    // it meets. With a 64-bit time_t, as here, no wall time in microseconds can overflow it.
    QTest::newRow("2038-01-19 03:14:07 UTC, the last second of 32 bits, fits")
        << 2147483647LL << true;
    QTest::newRow("the second after it overflows rather than wrapping to 1901")
        << 2147483648LL << false;
    QTest::newRow("1901-12-13 20:45:52 UTC, the first second of 32 bits, fits")
        << -2147483648LL << true;
    QTest::newRow("the second before it overflows") << -2147483649LL << false;
}

void TestArithmetic::wallTimeSecondsOutsideA32BitTimeTOverflow() {
    QFETCH(qint64, seconds);
    QFETCH(bool, fits);
    // A value that fits must come back unchanged; one outside must throw Overflow.
    if (fits) {
        QCOMPARE(toInteger<std::int32_t>(seconds, "test"), seconds);
    } else {
        expectFailure([&] { toInteger<std::int32_t>(seconds, "test"); }, FailureKind::Overflow);
    }
}

void TestArithmetic::failureMessageNamesKindAndStep() {
    const Failure failure(FailureKind::Overflow, "converting the skewed hours");
    // The message is the kind's name, then "while", then the step text passed in.
    QCOMPARE(QString::fromUtf8(failure.what()),
             QStringLiteral("Overflow while converting the skewed hours"));
}

void TestArithmetic::decimalNearest_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("tenThousandths");
    QTest::addColumn<QString>("text");

    // The single-precision quotient is 99.5999985, not 99.6, yet scaling by 10000 and rounding
    // still gives 996000.
    QTest::newRow("a single-precision 99.6 is 99.6000")
        << double(9960.0F / 100.0F) << qint64(996000) << "99.6000";
    // 123.45678 scales to 1234567.8, which rounds up to 1234568.
    QTest::newRow("more than four places round to nearest")
        << 123.45678 << qint64(1234568) << "123.4568";
    QTest::newRow("a tie rounds to even") << 0.00005 << qint64(0) << "0.0000";
    QTest::newRow("negative values keep their sign") << -0.25 << qint64(-2500) << "-0.2500";
    // The text keeps the minus sign even though the whole part is zero.
    QTest::newRow("negative below one keeps its sign in text")
        << -0.0001 << qint64(-1) << "-0.0001";
}

void TestArithmetic::decimalNearest() {
    QFETCH(double, value);
    QFETCH(qint64, tenThousandths);
    QFETCH(QString, text);
    const Decimal4 decimal = Decimal4::nearest(value, "test");
    QCOMPARE(decimal.tenThousandths(), tenThousandths);
    QCOMPARE(QString::fromStdString(decimal.toString()), text);
}

void TestArithmetic::decimalArithmeticIsExactAndChecked() {
    // 4205.25 - 10 x 99.6 in binary floating point is not exactly 3209.25 at every magnitude; in
    // ten-thousandths it is.
    const Decimal4 half = Decimal4::nearest(4205.25, "test");
    const Decimal4 size = Decimal4::nearest(99.6, "test");
    // 4205.25 is 42052500 ten-thousandths and 99.6 is 996000; ten times that is 9960000, leaving
    // 32092500, that is 3209.25, the label top of the default window.
    QCOMPARE(half.minus(size.times(10, "test"), "test").tenThousandths(), qint64(32092500));

    // Ten times the largest 64-bit count cannot be held, so times must throw rather than wrap.
    const Decimal4 largest = Decimal4::fromTenThousandths(std::numeric_limits<qint64>::max());
    expectFailure([&] { largest.times(10, "test"); }, FailureKind::Overflow);
    // Subtracting one from the smallest count overflows the same way.
    expectFailure(
        [&] {
            Decimal4::fromTenThousandths(std::numeric_limits<qint64>::min())
                .minus(Decimal4::fromTenThousandths(1), "test");
        },
        FailureKind::Overflow);
    // 1e15 is 1e19 ten-thousandths, beyond the 64-bit limit of about 9.22e18.
    expectFailure([&] { Decimal4::nearest(1e15, "test"); }, FailureKind::Overflow);
    // NaN has no nearest decimal, so it is an invalid operation rather than an overflow.
    expectFailure([&] { Decimal4::nearest(kNaN, "test"); }, FailureKind::InvalidOperation);
}

// Runs without an application object; nothing here needs one.
QTEST_APPLESS_MAIN(TestArithmetic)
#include "tst_arithmetic.moc"
