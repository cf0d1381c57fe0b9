#include "runtime/qt/Application.h"

#include <QMessageBox>
#include <cstdio>

#include "runtime/qt/QtTimeServices.h"
#include "velmora/version.h"

namespace velmora::runtime::qt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Only the first failure is reported: what follows it in the same pass of the loop is
        // likely a consequence.
        if (!failure_) {
            failure_ = std::current_exception();
            exit(kFailureExitCode);
        }
        return true;
    }
}

std::exception_ptr Application::takeFailure() noexcept {
    return std::exchange(failure_, nullptr);
}

void reportUnhandledFailure(const std::exception_ptr& failure, const QString& caption) {
    QString text = QStringLiteral("Unknown failure");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
    }
    std::fprintf(stderr, "velmora: %s\n", qPrintable(text));
    std::fflush(stderr);
    QMessageBox::critical(
        nullptr, caption,
        QStringLiteral("The clock has stopped because of a failure:\n\n%1.").arg(text));
}

int runStartupForm(Application& application, TimeServices& time,
                   const StartupFormFactory& createForm) {
    std::unique_ptr<QWidget> form;
    std::exception_ptr failure;
    QString caption = QCoreApplication::applicationName();
    try {
        form = createForm(time);
        caption = form->windowTitle();
        // The start-up window's picture is the application's icon too.
        QApplication::setWindowIcon(form->windowIcon());
        form->show();
        const int status = application.exec();
        failure = application.takeFailure();
        if (!failure) {
            return status;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The window goes first, so that its timer cannot tick under the message box.
    form.reset();
    reportUnhandledFailure(failure, caption);
    return kFailureExitCode;
}

int startWith(const StartupFormFactory& createForm, char* programName) {
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

    int argc = 1;
    char* argv[] = {programName, nullptr};
    Application application(argc, argv);
    QtTimeServices time;
    return runStartupForm(application, time, createForm);
}

}  // namespace velmora::runtime::qt
