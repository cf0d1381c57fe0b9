// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Where the runtime calls the program's handlers: the window's Load (startupFactory, in
// Application.h) and its timer's tick (WallClockTimer). The handlers catch nothing; a failure that
// escapes one is caught here, at the edge between the toolkit and the program, and handed to the
// Application, which ends the event loop and reports it. Letting it unwind instead through Qt's
// own frames (the signal's dispatch, the event of the timer's descriptor) is not supported by Qt:
// most of its modules are built without the cleanups that would need.

#include <functional>

namespace velmora::runtime::qt {

// Runs `handler`. A failure that escapes it is handed to the Application (the first one is kept
// and the event loop asked to end) and this returns normally. Where the running application is not
// an Application (a test's plain QApplication), nothing can take the failure over: it is rethrown
// to the caller of runHandler.
void runHandler(const std::function<void()>& handler);

}  // namespace velmora::runtime::qt
