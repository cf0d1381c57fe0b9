// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The clock's only window: the timer Timer1 and the label Label1 with their design attributes,
// and the window's two handlers. Load arms the timer; each tick of Timer1 first fits the label to
// the window's present size by the display rules' layout, then sets its caption to the time of
// day the display rules choose. The window keeps nothing of its own between ticks.

#include <QWidget>

#include "runtime/qt/QtFormServices.h"

namespace velmora::runtime {
class TimeServices;
}

namespace velmora::runtime::qt {
class CaptionLabel;
class WallClockTimer;
}  // namespace velmora::runtime::qt

namespace velmora::app {

class Form1 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    explicit Form1(runtime::TimeServices& time, QWidget* parent = nullptr);
    ~Form1() override;

    // The Load event, raised by the runtime once the window and its controls exist.
    void Load();

private:
    // The tick, which Timer1 runs, through the runtime's guard, at each of its ticks.
    void Timer1_Timer();

    runtime::TimeServices& time_;
    runtime::qt::WallClockTimer* Timer1 = nullptr;
    runtime::qt::CaptionLabel* Label1 = nullptr;
    runtime::qt::QtFormServices form_;
};

}  // namespace velmora::app
