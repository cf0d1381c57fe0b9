// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// How assistive tools see the clock window: as an application's window (a frame, to AT-SPI)
// named by its caption, where Qt would show a bare top-level widget as a generic container that
// tools listing an application's windows pass over. The time label is exposed as a clock by the
// runtime's own description of it (AccessibleCaptionLabel).

#include <QAccessibleWidget>

class QObject;
class QString;
class QWidget;

namespace velmora::app {

class AccessibleForm1 final : public QAccessibleWidget {
public:
    explicit AccessibleForm1(QWidget* form);

    // The caption, also while the window is minimised (Qt would give its empty icon text then).
    QString text(QAccessible::Text t) const override;

    // Minimised, the window is not showing, though Qt keeps it visible and keeps its geometry.
    QAccessible::State state() const override;

    // Has Qt describe every Form1 this way from now on; installing it again changes nothing.
    static void install();

private:
    static QAccessibleInterface* create(const QString& className, QObject* object);
};

}  // namespace velmora::app
