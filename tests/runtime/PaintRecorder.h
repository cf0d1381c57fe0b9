// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// Records what a widget repaints: the region of every paint event it receives from the moment
// the recorder is made, and how many there were. It only watches; the widget paints as before.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

namespace velmora::testing {

class PaintRecorder final : public QObject {
public:
    explicit PaintRecorder(QObject& watched) { watched.installEventFilter(this); }
    QRegion painted;
    int paints = 0;

    // Whether every pixel of `area` was repainted. QRegion::contains(QRect) says only whether the
    // two overlap.
    bool covers(const QRegion& area) const { return (area - painted).isEmpty(); }

    // Forgets what was repainted so far.
    void clear() {
        painted = QRegion();
        paints = 0;
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

}  // namespace velmora::testing
