// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "runtime/Failure.h"
#include "runtime/qt/Application.h"
#include "runtime/qt/Handlers.h"
#include "runtime/qt/WallClockTimer.h"
#include "support/SuiteApplication.h"

using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::qt::kFailureExitCode;
using velmora::runtime::qt::runHandler;
using velmora::runtime::qt::WallClockTimer;

namespace {

// The message of a failure that was handed over, or empty when there was none.
QString messageOf(const std::exception_ptr& failure) {
    if (!failure) {
        return {};
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

}  // namespace

// A failure that escapes one of the program's handlers stops where the runtime called the handler:
// it never unwinds through Qt's own frames, and it still ends the event loop and reaches the
// application to be reported.
class TestHandlers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void failureStopsAtTheHandlersEdge_data();
    void failureStopsAtTheHandlersEdge();
    void failingTickEndsTheEventLoop();
    void onlyTheFirstFailureIsKept();

private:
    SuiteApplication application_{"tst_handlers"};
};

void TestHandlers::initTestCase() {
    application_.start();
}

void TestHandlers::cleanup() {
    application_->takeFailure();
}

void TestHandlers::cleanupTestCase() {
    application_.end();
}

void TestHandlers::failureStopsAtTheHandlersEdge_data() {
    QTest::addColumn<bool>("fails");
    // Load is run this way; the timer's ticks are too (tst_wallclocktimer).
    QTest::newRow("a handler that fails returns normally") << true;
    QTest::newRow("a handler that succeeds hands nothing over") << false;
}

void TestHandlers::failureStopsAtTheHandlersEdge() {
    QFETCH(bool, fails);
    int calls = 0;
    const auto handler = [&] {
        ++calls;
        if (fails) {
            throw Failure(FailureKind::Overflow, "the handler under test");
        }
    };
    QVERIFY_THROWS_NO_EXCEPTION(runHandler(handler));

    QCOMPARE(calls, 1);
    const QString message = messageOf(application_->takeFailure());
    if (fails) {
        QCOMPARE(message, QStringLiteral("Overflow while the handler under test"));
    } else {
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }
}

// The event loop ends with the failure status at the first failing tick, and the failure waits
// for whoever ran the loop to report it.
void TestHandlers::failingTickEndsTheEventLoop() {
    int ticks = 0;
    WallClockTimer timer([&] {
        ++ticks;
        throw std::runtime_error("the tick under test");
    });
    timer.startTicking(10);
    // Were the loop not asked to end, this would end it, with another status.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(0); });

    QCOMPARE(QCoreApplication::exec(), kFailureExitCode);
    QCOMPARE(ticks, 1);
    QCOMPARE(messageOf(application_->takeFailure()), QStringLiteral("the tick under test"));
}

void TestHandlers::onlyTheFirstFailureIsKept() {
    runHandler([] { throw std::runtime_error("first"); });
    runHandler([] { throw std::runtime_error("second, a likely consequence"); });
    QCOMPARE(messageOf(application_->takeFailure()), QStringLiteral("first"));
    QVERIFY2(!application_->takeFailure(), "taking the failure clears it");
}

QTEST_APPLESS_MAIN(TestHandlers)
#include "tst_handlers.moc"
