// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "app/AccessibleForm1.h"

#include <QAccessible>
#include <QString>
#include <QWidget>

#include "app/Form1.h"

namespace velmora::app {

// Role Window is what makes assistive tools list this widget among the application's windows; the
// base class keeps the widget that widget() returns below.
AccessibleForm1::AccessibleForm1(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

QString AccessibleForm1::text(QAccessible::Text t) const {
    // Only the Name falls back to the caption, and only while no accessible name is set; a set
    // name and every other text kind come from the base class.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return widget()->windowTitle();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleForm1::state() const {
    // Starts from Qt's state so that every other flag stays as Qt computes it.
    QAccessible::State state = QAccessibleWidget::state();
    if (widget()->isMinimized()) {
        state.offscreen = true;
    }
    return state;
}

void AccessibleForm1::install() {
    // Qt keeps one entry per factory function, so a second installation adds nothing.
    QAccessible::installFactory(&AccessibleForm1::create);
}

QAccessibleInterface* AccessibleForm1::create(const QString& className, QObject* object) {
    // The widget-type test guards the static_cast below; a null return lets Qt try its other
    // factories or its default for this object.
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(Form1::staticMetaObject.className())) {
        return new AccessibleForm1(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace velmora::app
