#include "runtime/qt/AccessibleCaptionLabel.h"

#include <QAccessible>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace velmora::runtime::qt {

namespace {

// Marks the labels that this interface describes; other labels (a message box's, say) keep Qt's.
constexpr char kCaptionLabelProperty[] = "velmoraCaptionLabel";

}  // namespace

AccessibleCaptionLabel::AccessibleCaptionLabel(QLabel* label)
    : QAccessibleWidget(label, QAccessible::Clock) {}

QString AccessibleCaptionLabel::text(QAccessible::Text t) const {
    if (t == QAccessible::Name) {
        return static_cast<const QLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(t);
}

void AccessibleCaptionLabel::install(QLabel& label) {
    label.setProperty(kCaptionLabelProperty, true);
    // Any accessible name at all stops QLabel::setText from announcing the new text as a name
    // change; text() above serves the caption in its place, so this one is never read.
    if (label.accessibleName().isEmpty()) {
        label.setAccessibleName(QStringLiteral("caption"));
    }
    // Qt keeps one entry per factory function, so a second installation adds nothing.
    QAccessible::installFactory(&AccessibleCaptionLabel::create);
    // While assistive tools listen, Qt describes the label as soon as it is built, before it
    // could be marked, and keeps that description; it is dropped so that the next question gets
    // this one.
    QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&label);
    if (current != nullptr && dynamic_cast<AccessibleCaptionLabel*>(current) == nullptr) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
}

void AccessibleCaptionLabel::captionShown(QLabel& label) {
    if (label.focusPolicy() != Qt::NoFocus || label.text().isEmpty()) {
        return;
    }
    // The window has no other control, so activating it gives the label the focus, where a
    // screen reader looks first; before its first caption the label is left out, so that the
    // window's own name is read rather than an empty label.
    label.setFocusPolicy(Qt::TabFocus);
    QWidget* window = label.window();
    if (window->isActiveWindow() && window->focusWidget() == nullptr) {
        label.setFocus(Qt::ActiveWindowFocusReason);
    }
}

QAccessibleInterface* AccessibleCaptionLabel::create(const QString& className, QObject* object) {
    if (object != nullptr && className == QLatin1String("QLabel") &&
        object->property(kCaptionLabelProperty).toBool()) {
        return new AccessibleCaptionLabel(static_cast<QLabel*>(object));
    }
    return nullptr;
}

}  // namespace velmora::runtime::qt
