// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <limits>

#include "ClockWindow.h"
#include "MessageBoxWatcher.h"
#include "runtime/Failure.h"
#include "runtime/qt/Application.h"
#include "runtime/qt/Handlers.h"
#include "runtime/qt/WallClockTimer.h"
#include "support/SuiteApplication.h"

using velmora::app::Form1;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::TimeServices;
using velmora::runtime::qt::runStartupForm;
using velmora::runtime::qt::WallClockTimer;
using velmora::testing::kCaption;
using velmora::testing::loadedClockWindow;
using velmora::testing::MessageBoxWatcher;
using velmora::testing::ScriptedTime;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// True 16:45:00, inside the skew window, and 01:00:00, outside it.
constexpr float kInsideWindow = 60300.0F;
constexpr float kOutsideWindow = 3600.0F;
// A screen this dense would make the window's design width (9930 twips) more pixels than a widget
// can have.
constexpr int kUnsizableDpi = 2'500'000;

// Everything written to standard error while it lives goes to a file instead, for the test to
// read back.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        QVERIFY(file_.open());
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        QVERIFY(saved_ >= 0);
        QVERIFY(::dup2(file_.handle(), STDERR_FILENO) >= 0);
    }
    ~StandardErrorCapture() { restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QString text() {
        restore();
        QFile written(file_.fileName());
        if (!written.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(written.readAll());
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

class TestErrorPath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failureEndsTheProgramWithItsMessage_data();
    void failureEndsTheProgramWithItsMessage();
    void timerStopsBeforeTheMessageBox();
    void loadFailureIsReportedWithoutShowingTheWindow();
    void cleanCloseEndsWithZero();

private:
    SuiteApplication application_{"tst_errorpath"};
};

void TestErrorPath::initTestCase() {
    application_.start();
}

void TestErrorPath::cleanupTestCase() {
    application_.end();
}

void TestErrorPath::failureEndsTheProgramWithItsMessage_data() {
    QTest::addColumn<float>("reading");
    QTest::addColumn<QString>("failingOperation");
    QTest::addColumn<int>("failureKind");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");

    const int overflow = static_cast<int>(FailureKind::Overflow);
    const int invalid = static_cast<int>(FailureKind::InvalidOperation);
    const int division = static_cast<int>(FailureKind::DivisionByZero);
    const QSize designSize;
    const QString title = kCaption.toString();

    QTest::newRow("a clock reading fails")
        << kInsideWindow << "secondsSinceMidnight" << overflow << designSize << 0 << title
        << "Overflow while the scripted secondsSinceMidnight";
    QTest::newRow("reading the present time fails, outside the skew window")
        << kOutsideWindow << "currentTimeOfDay" << division << designSize << 0 << title
        << "Division by zero while the scripted currentTimeOfDay";
    QTest::newRow("composing the skewed time fails")
        << kInsideWindow << "composeTime" << invalid << designSize << 0 << title
        << "Invalid operation while the scripted composeTime";
    QTest::newRow("turning the time into the caption's text fails")
        << kOutsideWindow << "timeText" << invalid << designSize << 0 << title
        << "Invalid operation while the scripted timeText";
    QTest::newRow("an arithmetic fault in the rules: a reading that is not a number")
        << kNaN << "" << 0 << designSize << 0 << title
        << "Invalid operation while skewing the time";
    // 100,000 pixels of outer width ask for a font of some 15,000 points, which the toolkit would
    // not draw; the message gives the size as the float it is.
    QTest::newRow("a property write that the window refuses: a font too large to draw")
        << kInsideWindow << "" << 0 << QSize(100000, 40) << 0 << title
        << "Invalid property value while setting the label's font size to 15000.599609";
    // Form1's constructor fails, so no window gives the box its caption: the program's name does.
    QTest::newRow("the start-up window cannot be made, before the event loop")
        << kInsideWindow << "" << 0 << designSize << kUnsizableDpi << "tst_errorpath"
        << "Invalid property value while sizing the window";
}

// The failure leaves the tick, or the window's constructor, passes through nothing that catches
// it, and reaches the runtime, which writes it to standard error, shows it under the window's
// caption (the program's name when there is no window) and ends with a non-zero status.
void TestErrorPath::failureEndsTheProgramWithItsMessage() {
    QFETCH(float, reading);
    QFETCH(QString, failingOperation);
    QFETCH(int, failureKind);
    QFETCH(QSize, windowSize);
    QFETCH(int, screenDpi);
    QFETCH(QString, caption);
    QFETCH(QString, message);

    // Qt takes its screens from the platform once per process, so a row on a screen of its own
    // starts this test anew, for that row alone, on a screen the offscreen platform makes from a
    // configuration file; the run with such a file is the row's own. The base DPI is the screen's
    // DPI too, so that Qt finds no scale factor to take the density away.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (screenDpi != 0 && !platform.contains(QStringLiteral("configfile="))) {
        const QJsonObject screen{{"name", "dense"},
                                 {"x", 0},
                                 {"y", 0},
                                 {"width", 800},
                                 {"height", 600},
                                 {"logicalDpi", screenDpi},
                                 {"logicalBaseDpi", screenDpi}};
        QTemporaryFile screens;
        QVERIFY(screens.open());
        screens.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
        screens.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + screens.fileName());
        const QString row = QString::fromLatin1(QTest::currentTestFunction()) + ':' +
                            QString::fromLatin1(QTest::currentDataTag());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Qt Test's status counts the failures, a row it cannot find among them.
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-silent"), row});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAll().constData());
        return;
    }
    if (screenDpi != 0) {
        QCOMPARE(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX()), screenDpi);
    }

    ScriptedTime time;
    time.repeatSteadyReading = true;
    time.steadyReading = reading;
    time.failingOperation = failingOperation.toStdString();
    time.failureKind = static_cast<FailureKind>(failureKind);
    MessageBoxWatcher watcher;
    StandardErrorCapture standardError;

    const int status = runStartupForm(*application_, time, [&](TimeServices& services) {
        return loadedClockWindow(services, [&](Form1& form) {
            if (windowSize.isValid()) {
                form.resize(windowSize);
            }
        });
    });
    const QString written = standardError.text();

    QCOMPARE(status, velmora::runtime::qt::kFailureExitCode);
    QVERIFY2(written.split(QLatin1Char('\n')).contains(QStringLiteral("velmora: ") + message),
             qPrintable(written));
    QCOMPARE(watcher.text,
             QStringLiteral("The clock has stopped because of a failure:\n\n") + message + '.');
    QCOMPARE(watcher.caption, caption);
    QVERIFY2(!application_->takeFailure(), "the failure was taken once");
}

// The clock fails at its first tick only; were the window still ticking under the message box,
// the next ticks would read the clock again.
void TestErrorPath::timerStopsBeforeTheMessageBox() {
    ScriptedTime time;
    time.readings = {kNaN, kNaN, kNaN};
    time.repeatSteadyReading = true;
    time.steadyReading = kInsideWindow;
    MessageBoxWatcher watcher;
    watcher.holdMilliseconds = 2500;
    std::size_t callsWhenShown = 0;
    std::size_t callsWhenClosing = 0;
    bool formGoneWhenShown = false;
    watcher.whenShown = [&] {
        callsWhenShown = time.calls.size();
        formGoneWhenShown = true;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            formGoneWhenShown = formGoneWhenShown && !qobject_cast<Form1*>(widget);
        }
    };
    watcher.beforeClosing = [&] { callsWhenClosing = time.calls.size(); };

    const int status = runStartupForm(
        *application_, time, [](TimeServices& services) { return loadedClockWindow(services); });

    QCOMPARE(status, velmora::runtime::qt::kFailureExitCode);
    QVERIFY2(watcher.text.contains(QStringLiteral("Invalid operation while skewing the time")),
             qPrintable(watcher.text));
    QVERIFY2(formGoneWhenShown, "the window was closed before its failure was shown");
    QCOMPARE(callsWhenShown, std::size_t{3});
    QCOMPARE(callsWhenClosing, callsWhenShown);
}

// A Load that fails hands its failure over as a tick's would; the runtime reports it before it
// shows the window or runs the event loop, which would otherwise wait for a close that never
// comes.
void TestErrorPath::loadFailureIsReportedWithoutShowingTheWindow() {
    ScriptedTime time;
    time.repeatSteadyReading = true;
    time.steadyReading = kInsideWindow;
    MessageBoxWatcher watcher;
    StandardErrorCapture standardError;

    const int status = runStartupForm(*application_, time, [&](TimeServices& services) {
        auto form =
            loadedClockWindow(services, [](Form1& made) { made.setAttribute(Qt::WA_QuitOnClose); });
        velmora::runtime::qt::runHandler([] { throw Failure(FailureKind::Overflow, "loading"); });
        // Were the window run after all, this would end it, with status 0, after it ticked.
        QTimer::singleShot(3000, form.get(), &QWidget::close);
        return form;
    });

    QCOMPARE(status, velmora::runtime::qt::kFailureExitCode);
    QVERIFY2(standardError.text().contains(QStringLiteral("velmora: Overflow while loading")),
             "the failure is written to standard error");
    QVERIFY2(watcher.text.contains(QStringLiteral("Overflow while loading")),
             qPrintable(watcher.text));
    QVERIFY2(time.calls.empty(), "the window never ran, so it never ticked");
}

void TestErrorPath::cleanCloseEndsWithZero() {
    ScriptedTime time;
    time.repeatSteadyReading = true;
    time.steadyReading = kInsideWindow;
    const int status = runStartupForm(*application_, time, [&](TimeServices& services) {
        return loadedClockWindow(services, [&](Form1& form) {
            form.setAttribute(Qt::WA_QuitOnClose);
            // Closed once its first tick has run, whenever the wall clock brings it, rather than at
            // a set time that a tick due up to a second and a half away might miss.
            QObject::connect(form.findChild<WallClockTimer*>(QStringLiteral("Timer1")),
                             &WallClockTimer::ticked, &form, &QWidget::close, Qt::QueuedConnection);
        });
    });
    QCOMPARE(status, 0);
    QVERIFY2(!time.calls.empty(), "the window ticked before it closed");
}

QTEST_APPLESS_MAIN(TestErrorPath)
#include "tst_errorpath.moc"
