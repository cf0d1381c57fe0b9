// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Checks that become true within a while, as QTRY_VERIFY and QTRY_COMPARE make them. Qt 6.8's
// QTRY_ macros narrow a std::chrono count to int inside their own expansion, which -Wconversion
// reports on the test's line; these wait with QTest::qWaitFor, the function those macros wait
// with, and then check with the ordinary macro, so that a failure still says what it saw.

#include <QTest>

// Waits up to five seconds, as QTRY_VERIFY does, for `expr` to hold, then verifies it.
#define EVENTUALLY_VERIFY(expr)                                                      \
    do {                                                                             \
        static_cast<void>(QTest::qWaitFor([&] { return static_cast<bool>(expr); })); \
        QVERIFY(expr);                                                               \
    } while (false)

// Waits up to `ms` milliseconds for `actual` to equal `expected`, then compares them.
#define EVENTUALLY_COMPARE_WITHIN(actual, expected, ms)                                   \
    do {                                                                                  \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }, (ms))); \
        QCOMPARE(actual, expected);                                                       \
    } while (false)

#define EVENTUALLY_COMPARE(actual, expected) EVENTUALLY_COMPARE_WITHIN(actual, expected, 5000)
