#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

#include "app/Form1.h"
#include "fakes/ScriptedTime.h"
#include "runtime/Failure.h"
#include "runtime/qt/Application.h"

using velmora::app::Form1;
using velmora::runtime::Failure;
using velmora::runtime::FailureKind;
using velmora::runtime::TimeServices;
using velmora::runtime::qt::Application;
using velmora::runtime::qt::runStartupForm;
using velmora::testing::ScriptedTime;

namespace {
// Accepts whatever message box the failure path puts up, noting its caption and text.
struct MessageBoxWatcher {
    QString caption;
    QString text;
    QTimer poll;

    MessageBoxWatcher() {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                caption = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        poll.start();
    }
};
}  // namespace

class TestErrorPath : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void failureEndsTheProgramWithItsMessage_data();
    void failureEndsTheProgramWithItsMessage();
    void cleanCloseEndsWithZero();

private:
    int argc_ = 1;
    char name_[16] = "tst_errorpath";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<Application> application_;
};

void TestErrorPath::initTestCase() {
    application_ = std::make_unique<Application>(argc_, argv_);
}

void TestErrorPath::cleanupTestCase() {
    application_.reset();
}

void TestErrorPath::failureEndsTheProgramWithItsMessage_data() {
    QTest::addColumn<bool>("duringLoad");
    QTest::addColumn<QString>("named");

    QTest::newRow("a fault in a tick of the real timer") << false << "Invalid operation";
    QTest::newRow("a fault while loading, before the event loop") << true << "Overflow";
}

void TestErrorPath::failureEndsTheProgramWithItsMessage() {
    QFETCH(bool, duringLoad);
    QFETCH(QString, named);

    // A clock whose readings are not numbers: the skewed branch's arithmetic fails.
    ScriptedTime time;
    time.repeatSteadyReading = true;
    time.steadyReading = std::numeric_limits<float>::quiet_NaN();
    MessageBoxWatcher watcher;

    const int status = runStartupForm(*application_, time, [&](TimeServices& services) {
        auto form = std::make_unique<Form1>(services);
        if (duringLoad) {
            throw Failure(FailureKind::Overflow, "loading");
        }
        form->Load();
        return std::unique_ptr<QWidget>(std::move(form));
    });

    QCOMPARE(status, velmora::runtime::qt::kFailureExitCode);
    QVERIFY2(!watcher.text.isEmpty(), "the failure was shown");
    QVERIFY2(watcher.text.contains(named), qPrintable(watcher.text));
    if (!duringLoad) {
        QCOMPARE(watcher.caption, QStringLiteral("Velmora V1.0"));
    }
    QVERIFY2(!application_->takeFailure(), "the failure was taken once");
}

void TestErrorPath::cleanCloseEndsWithZero() {
    ScriptedTime time;
    time.repeatSteadyReading = true;
    time.steadyReading = 60300.0F;
    QWidget* shown = nullptr;
    QTimer::singleShot(1500, [&] { shown->close(); });
    const int status = runStartupForm(*application_, time, [&](TimeServices& services) {
        auto form = std::make_unique<Form1>(services);
        form->setAttribute(Qt::WA_QuitOnClose);
        form->Load();
        shown = form.get();
        return std::unique_ptr<QWidget>(std::move(form));
    });
    QCOMPARE(status, 0);
    QVERIFY2(!time.calls.empty(), "the window ticked before it closed");
}

QTEST_APPLESS_MAIN(TestErrorPath)
#include "tst_errorpath.moc"
