// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/Application.h"

#include <QMessageBox>
#include <QThread>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "runtime/Services.h"
#include "runtime/qt/QtTimeServices.h"
#include "runtime/qt/Translation.h"
#include "velmora/version.h"

namespace velmora::runtime::qt {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handOver(std::current_exception());
        return true;
    }
}

void Application::handOver(std::exception_ptr failure) noexcept {
    // Only the first failure is reported: what follows it in the same pass of the loop is likely a
    // consequence.
    if (!failure_) {
        failure_ = std::move(failure);
        // Asked with no event loop running (a failing Load), exit() would still mark the thread
        // as quitting, and the next loop, the failure box's own, would end before it showed.
        if (QThread::currentThread()->loopLevel() > 0) {
            exit(kFailureExitCode);
        }
    }
}

std::exception_ptr Application::takeFailure() noexcept {
    return std::exchange(failure_, nullptr);
}

void reportUnhandledFailure(const std::exception_ptr& failure, const QString& caption) {
    // The user reads the sentence around the failure in their language; the failure's own text
    // names the operation that failed in the program's terms and stays in English.
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = Application::tr("Unknown failure");
    }
    std::fprintf(stderr, "velmora: %s\n", qPrintable(text));
    std::fflush(stderr);
    QMessageBox::critical(
        nullptr, caption,
        Application::tr("The clock has stopped because of a failure:\n\n%1.").arg(text));
}

int runStartupForm(Application& application, TimeServices& time,
                   const StartupFormFactory& createForm) {
    std::unique_ptr<QWidget> form;
    std::exception_ptr failure;
    QString caption = QCoreApplication::applicationName();
    try {
        form = createForm(time);
        caption = form->windowTitle();
        failure = application.takeFailure();
        if (!failure) {
            // The start-up window's picture is the application's icon too.
            QApplication::setWindowIcon(form->windowIcon());
            form->show();
            const int status = application.exec();
            failure = application.takeFailure();
            if (!failure) {
                return status;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The window goes first, so that its timer cannot tick under the message box.
    form.reset();
    reportUnhandledFailure(failure, caption);
    return kFailureExitCode;
}

namespace {

QtMessageHandler previousMessageHandler = nullptr;

// Qt's platform plugin reports a display it cannot open as a fatal message and then aborts, which
// leaves a core dump and a hint about reinstalling. While the application object is being built, a
// fatal message can only mean that no window can be opened; end with a plain status instead.
void endAtStartupFailure(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    if (type != QtFatalMsg) {
        if (previousMessageHandler != nullptr) {
            previousMessageHandler(type, context, message);
        }
        return;
    }
    const auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    std::fprintf(stderr,
                 "velmora: cannot open the clock window: no display could be reached "
                 "(DISPLAY='%s', WAYLAND_DISPLAY='%s', QT_QPA_PLATFORM='%s')\n  from Qt: %s\n",
                 named("DISPLAY"), named("WAYLAND_DISPLAY"), named("QT_QPA_PLATFORM"),
                 qPrintable(message));
    std::fflush(stderr);
    std::_Exit(kFailureExitCode);
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A platform chosen explicitly (offscreen, say) may need no display; Qt judges that case, and a
// display that is named but cannot be reached, itself.
bool displayIsNamed() {
    return isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace

int startWith(const StartupFormFactory& createForm, char* programName) {
    if (!displayIsNamed()) {
        std::fprintf(stderr,
                     "velmora: no display to show the clock on: neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set\n");
        return kFailureExitCode;
    }

    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_TEXT));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

    // Qt 6.4 asks whether assistive tools are wanted only once, at start, so a screen reader
    // started after the clock would never find it. Like the applications of other toolkits, the
    // clock joins the accessibility bus whenever there is one; while no tool listens, Qt sends it
    // nothing. A value the user set is left as it is.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }

    int argc = 1;
    char* argv[] = {programName, nullptr};
    previousMessageHandler = qInstallMessageHandler(endAtStartupFailure);
    Application application(argc, argv);
    qInstallMessageHandler(previousMessageHandler);
    // Before the window, so that it is built with the user's texts and layout direction.
    const ApplicationTranslation translation(messagesLocale());
    QtTimeServices time;
    return runStartupForm(application, time, createForm);
}

}  // namespace velmora::runtime::qt
