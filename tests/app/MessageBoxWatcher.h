// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

// The failure path ends in a modal message box, which would wait for a user: this accepts it,
// noting its caption and text. It can keep the box open for a while first, and lets the test look
// at the program while the box is up.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace velmora::testing {

struct MessageBoxWatcher {
    QString caption;
    QString text;
    int holdMilliseconds = 0;
    std::function<void()> whenShown = [] {};
    std::function<void()> beforeClosing = [] {};
    QTimer poll;
    QElapsedTimer shownFor;

    // Watches from now on; the box shows inside an event loop, where the poll runs.
    MessageBoxWatcher() {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            if (!shownFor.isValid()) {
                caption = box->windowTitle();
                text = box->text();
                shownFor.start();
                whenShown();
            }
            if (shownFor.elapsed() >= holdMilliseconds) {
                beforeClosing();
                box->accept();
            }
        });
        poll.start();
    }
};

}  // namespace velmora::testing
