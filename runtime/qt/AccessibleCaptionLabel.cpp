// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/AccessibleCaptionLabel.h"

#include <QAccessible>
#include <QString>

#include "runtime/qt/CaptionLabel.h"

namespace velmora::runtime::qt {

AccessibleCaptionLabel::AccessibleCaptionLabel(CaptionLabel* label)
    : QAccessibleWidget(label, QAccessible::Clock) {}

QString AccessibleCaptionLabel::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        return static_cast<const QLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleCaptionLabel::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    return state;
}

void AccessibleCaptionLabel::install(CaptionLabel& label) {
    // Any accessible name at all stops QLabel::setText from announcing the new text as a name
    // change; text() above serves the caption in its place, so this one is never read.
    if (label.accessibleName().isEmpty()) {
        label.setAccessibleName(QStringLiteral("caption"));
    }
    // Qt keeps one entry per factory function, so a second installation adds nothing.
    QAccessible::installFactory(&AccessibleCaptionLabel::create);
    // While assistive tools listen, Qt describes a widget as soon as it is built, as the class
    // it is at that moment (a plain label), and keeps that description; it is dropped so that the
    // next question gets this one.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&label);
    if (current != nullptr && dynamic_cast<AccessibleCaptionLabel*>(current) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

void AccessibleCaptionLabel::captionChanged(CaptionLabel& label) {
    // Without the focus the label is not what a screen reader presents, and the state would be a
    // false claim. Whether any tool listens is the platform bridge's to know, as for Qt's own
    // events.
    if (!label.hasFocus()) {
        return;
    }
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent event(&label, focused);
    QAccessible::updateAccessibility(&event);
}

QAccessibleInterface* AccessibleCaptionLabel::create(const QString& className, QObject* object) {
    // Other labels (a message box's, say) keep Qt's description.
    auto* label = qobject_cast<CaptionLabel*>(object);
    if (label != nullptr &&
        className == QLatin1String(CaptionLabel::staticMetaObject.className())) {
        return new AccessibleCaptionLabel(label);
    }
    return nullptr;
}

}  // namespace velmora::runtime::qt
