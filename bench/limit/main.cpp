// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// The toolkit's limit: the least Qt Widgets program that shows a change every second. A white
// window of the clock's client size whose one small child repaints itself each second on a precise
// timer, and nothing else: no text, no layout, no clock reading. Whatever any Qt Widgets program
// spends to put a change on the screen once a second, this spends; what Velmora spends beyond it
// is its own.
//
//   velmora-bench-limit           an 8 x 8 child that changes colour
//   velmora-bench-limit digit     a child of the clock's changed-digit size (100 x 100) that
//                                 blends one of two red digits drawn once at start: the least
//                                 that flushing a changed digit of the clock's default size costs

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The clock's client size. Where the child stands costs nothing; its size is the area flushed.
constexpr QSize kWindowSize(662, 598);
constexpr QRect kDigitRect(420, 205, 100, 100);
constexpr QRect kSquareRect(420, 205, 8, 8);

// A child that paints all of itself, in one of two states, and asks for a repaint at each turn.
class Turning : public QWidget {
public:
    Turning(QWidget* parent, const QRect& geometry) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
    }
    void turn() {
        shown_ = 1 - shown_;
        update();
    }

protected:
    int shown_ = 0;
};

class Square final : public Turning {
public:
    explicit Square(QWidget* parent) : Turning(parent, kSquareRect) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter(this).fillRect(rect(), shown_ == 1 ? QColor(255, 0, 0) : QColor(255, 255, 255));
    }
};

class Digit final : public Turning {
public:
    explicit Digit(QWidget* parent) : Turning(parent, kDigitRect) {}

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        // Drawn at the first paint, when the window's device pixel ratio is known.
        const qreal ratio = devicePixelRatioF();
        if (digits_[0].isNull() || digits_[0].devicePixelRatio() != ratio) {
            draw(ratio);
        }
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(0, 0, digits_[shown_]);
    }

private:
    void draw(qreal ratio) {
        for (int i = 0; i < 2; ++i) {
            QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(133);
            painter.setFont(font);
            painter.setPen(QColor(255, 0, 0));
            painter.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter,
                             QString::number(i == 0 ? 8 : 9));
            digits_[i] = image;
        }
    }

    std::array<QImage, 2> digits_;
};

}  // namespace

int main(int argc, char* argv[]) {
    const bool digit = argc > 1 && std::strcmp(argv[1], "digit") == 0;
    if (argc > 2 || (argc == 2 && !digit)) {
        std::fprintf(stderr, "usage: %s [digit]\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(digit ? QStringLiteral("Toolkit digit limit")
                                : QStringLiteral("Toolkit limit"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(kWindowSize);

    Turning* child = digit ? static_cast<Turning*>(new Digit(&window)) : new Square(&window);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, child, &Turning::turn);
    timer.start(1000);
    window.show();
    return QApplication::exec();
}
