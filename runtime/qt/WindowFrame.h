// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

namespace velmora::runtime::qt {

// The frame that the window manager draws around a top-level window, as the window system reports
// it now, and the window's outer size: its client area plus that frame.
//
// QWidget::frameGeometry() does not say this: the widget keeps the frame it read when the window
// last moved or was resized. openbox publishes a maximised window's thinner frame (0, 0, 19, 0
// instead of 1, 1, 20, 5) just after the window's new size, and when the widget has read the frame
// in between it reports a maximised window as 2 x 6 pixels larger than the screen until the next
// move or resize. The platform window (QWindow::frameMargins()) follows the window manager: on
// X11 it reads _NET_FRAME_EXTENTS again after each change of it or of the window's geometry, and
// answers from what it read otherwise, so that a read costs no round trip to the X server. On
// Wayland it reports the decorations that Qt draws, and on the offscreen platform a fixed frame.
//
// It does not wait for a frame: before the window manager has framed the window, as on a desktop
// without one, the outer size is the client area.
class WindowFrame final {
public:
    explicit WindowFrame(const QWidget& window) : window_(window) {}

    // Left, top, right and bottom, in logical pixels; none before the window exists on the screen.
    QMargins margins() const;

    // The client area's size plus the frame, in logical pixels. Minimised, the window keeps its
    // last normal size and frame.
    QSize outerSize() const;

private:
    const QWidget& window_;
};

}  // namespace velmora::runtime::qt
