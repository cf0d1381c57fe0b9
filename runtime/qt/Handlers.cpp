// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/Handlers.h"

#include <QCoreApplication>
#include <exception>
#include <functional>

#include "runtime/qt/Application.h"

namespace velmora::runtime::qt {

// Runs a program handler inside a catch-all: a failure that escapes goes to the running
// Application's handOver and this returns normally; without an Application, such as a plain
// QApplication, it is rethrown unchanged.
void runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        auto* application = qobject_cast<Application*>(QCoreApplication::instance());
        if (application == nullptr) {
            throw;
        }
        application->handOver(std::current_exception());
    }
}

}  // namespace velmora::runtime::qt
