#include "runtime/qt/Handlers.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>
#include <utility>

#include "runtime/qt/Application.h"

namespace velmora::runtime::qt {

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

void connectTimerHandler(QTimer& timer, QObject& context, std::function<void()> handler) {
    QObject::connect(&timer, &QTimer::timeout, &context,
                     [handler = std::move(handler)] { runHandler(handler); });
}

}  // namespace velmora::runtime::qt
