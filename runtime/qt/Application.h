// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Program start and the unhandled-failure path. The handlers of the clock window catch nothing;
// whatever escapes one of them is handed over here where the runtime calls it (Handlers.h), is
// reported once, and ends the program with kFailureExitCode.

#include <QApplication>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

#include "runtime/Services.h"
#include "runtime/qt/Handlers.h"

namespace velmora::runtime::qt {

inline constexpr int kFailureExitCode = 1;

// Keeps the failure that ended the program's run. The runtime hands over what escapes a handler
// where it calls one; notify() catches, as a last resort, what escapes anything else that an event
// reaches (a paint, say). The first failure is kept and the event loop is asked to end.
class Application final : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Keeps `failure` unless one is kept already, and asks the event loop, if one runs, to end.
    void handOver(std::exception_ptr failure) noexcept;

    // The failure that ended the event loop, if any; taking it clears it.
    std::exception_ptr takeFailure() noexcept;

private:
    std::exception_ptr failure_;
};

// Creates the start-up window (whose factory raises its Load event), shows it and runs the event
// loop until the window closes. Returns 0 then, or kFailureExitCode after reporting a failure,
// whether the factory threw it or handed it over (a failing Load), in which case the window is
// never shown.
using StartupFormFactory = std::function<std::unique_ptr<QWidget>(TimeServices&)>;
int runStartupForm(Application& application, TimeServices& time,
                   const StartupFormFactory& createForm);

// Writes the failure to standard error and shows it in a critical message box with `caption`.
void reportUnhandledFailure(const std::exception_ptr& failure, const QString& caption);

// Sets the application's identity and starts with the system clock and locale. The program takes
// no command line, so only the program name reaches Qt. Without a display it writes why to
// standard error and returns kFailureExitCode at once, before Qt is started.
int startWith(const StartupFormFactory& createForm, char* programName);

// How the program makes its start-up window: `Form` is constructed from the time services, then
// its Load handler is raised through the runtime's guard, so that a failing Load is handed over
// rather than thrown.
template <class Form>
StartupFormFactory startupFactory() {
    return [](TimeServices& time) -> std::unique_ptr<QWidget> {
        auto form = std::make_unique<Form>(time);
        runHandler([&form] { form->Load(); });
        return form;
    };
}

// Starts with the window that startupFactory<Form> makes.
template <class Form>
int startWith([[maybe_unused]] int argc, char** argv) {
    return startWith(startupFactory<Form>(), argv[0]);
}

}  // namespace velmora::runtime::qt
