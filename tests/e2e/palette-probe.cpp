// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// Prints the palette that the desktop's platform theme gives a plain widget, as "Window #rrggbb"
// and "Base #rrggbb" lines, so that a test of the clock under a theme can show that the theme
// really took effect. It starts Qt as the clock does: a QApplication with no arguments but the
// program name, on whatever platform and theme the environment picks.

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cstdio>

int main(int argc, char* argv[]) {
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    const QWidget widget;
    const QPalette palette = widget.palette();
    std::printf("Window %s\nBase %s\n", qPrintable(palette.color(QPalette::Window).name()),
                qPrintable(palette.color(QPalette::Base).name()));
    return 0;
}
