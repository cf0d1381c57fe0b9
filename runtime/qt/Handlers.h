#pragma once

// Where the runtime calls the program's handlers: the window's Load and its timer's tick. The
// handlers catch nothing; a failure that escapes one is caught here, at the edge between the
// toolkit and the program, and handed to the Application, which ends the event loop and reports
// it. Letting it unwind instead through Qt's own frames (the signal's dispatch, the timer's event)
// is not supported by Qt: most of its modules are built without the cleanups that would need.

#include <functional>

class QObject;
class QTimer;

namespace velmora::runtime::qt {

// Runs `handler`. A failure that escapes it is handed to the Application (the first one is kept
// and the event loop asked to end) and this returns normally. Where the running application is not
// an Application (a test's plain QApplication), the failure goes on to the caller as before.
void runHandler(const std::function<void()>& handler);

// Calls `handler` through runHandler at every expiry of `timer`, for as long as `context` lives.
void connectTimerHandler(QTimer& timer, QObject& context, std::function<void()> handler);

}  // namespace velmora::runtime::qt
