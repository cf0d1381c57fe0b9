// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The clock window as the window tests drive it: Form1 on time services the test owns, with the
// label and the timer it finds by their names. Tests tick it themselves, at once, rather than
// wait a second for the timer, so that each decides exactly what every tick reads.

#include <QLabel>
#include <QStringView>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "app/Form1.h"
#include "fakes/ScriptedTime.h"
#include "runtime/qt/Application.h"
#include "runtime/qt/WallClockTimer.h"

namespace velmora::testing {

// True 16:45:00, inside the skew window, which shows as 17:00:00.
constexpr float kSkewedReading = 60300.0F;

// The window's caption as app/Form1.cpp sets it, written here once for every test that checks it
// where it shows: the title, the accessible name, the failure box.
constexpr QStringView kCaption = u"Velmora V1.0";

// `Time` is the window's clock; a scripted one reads kSkewedReading at every tick unless the test
// scripts it otherwise. The time services outlive the window, which reads them to its end.
template <class Time = ScriptedTime>
struct ClockWindow {
    static_assert(std::is_base_of_v<runtime::TimeServices, Time>);

    Time time;
    std::unique_ptr<app::Form1> form;
    QLabel* label = nullptr;
    runtime::qt::WallClockTimer* timer = nullptr;

    ClockWindow() {
        if constexpr (std::is_same_v<Time, ScriptedTime>) {
            time.repeatSteadyReading = true;
            time.steadyReading = kSkewedReading;
        }
        form = std::make_unique<app::Form1>(time);
        label = form->findChild<QLabel*>(QStringLiteral("Label1"));
        timer = form->findChild<runtime::qt::WallClockTimer*>(QStringLiteral("Timer1"));
    }

    // Shown on the screen, for what is drawn and what a screen reader finds.
    void show() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void showLoaded() {
        form->Load();
        show();
    }

    // What the timer does when it expires.
    void tick() { emit timer->ticked(); }

    // The tick at true `secondsSinceMidnight`, inside or outside the skew window.
    void tickAt(float secondsSinceMidnight) {
        static_assert(std::is_same_v<Time, ScriptedTime>, "only a scripted clock is set");
        time.steadyReading = secondsSinceMidnight;
        time.now = runtime::TimeValue::fromSecondsOfDay(static_cast<int>(secondsSinceMidnight));
        tick();
    }
};

// The window as the program's start-up makes it, for runStartupForm: made on `services` and
// loaded, through the runtime's guard, by the program's own factory; then given to `prepare`,
// which may resize it or set it up for the test (its first tick comes only from the event loop).
inline std::unique_ptr<QWidget> loadedClockWindow(
    runtime::TimeServices& services, const std::function<void(app::Form1&)>& prepare = {}) {
    std::unique_ptr<QWidget> form = runtime::qt::startupFactory<app::Form1>()(services);
    if (prepare) {
        prepare(static_cast<app::Form1&>(*form));
    }
    return form;
}

}  // namespace velmora::testing
