// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/WindowFrame.h"

#include <QWidget>
#include <QWindow>

namespace velmora::runtime::qt {

QMargins WindowFrame::margins() const {
    // Before the widget has a native window the handle is null, so the margins are empty and the
    // outer size is just the client size.
    const QWindow* const handle = window_.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

QSize WindowFrame::outerSize() const {
    const QMargins frame = margins();
    // A 300 x 100 client in a 1, 1, 20, 5 frame gives 321 x 106.
    return window_.size().grownBy(frame);
}

}  // namespace velmora::runtime::qt
