// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

// The least Qt Widgets clock that shows what Velmora shows: one window, one label and a 1000 ms
// timer that sets the time of day as the label's text. Same font, colours and window size as
// Velmora, and the label follows the window's size the way Velmora's does, so that both draw the
// same pixels. It lays the label out only when the window is resized, which is the least a clock
// can do to draw that picture; whatever Velmora spends beyond this is its own.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTime>
#include <QTimer>
#include <QWidget>

namespace {

class FloorClock final : public QWidget {
public:
    FloorClock() : label_(new QLabel(this)), timer_(new QTimer(this)) {
        setWindowTitle(QStringLiteral("Floor clock"));
        QPalette windowPalette = palette();
        windowPalette.setColor(QPalette::Window, Qt::white);
        setPalette(windowPalette);
        setAutoFillBackground(true);
        resize(662, 598);

        label_->setGeometry(16, 8, 29, 107);
        QPalette labelPalette = label_->palette();
        labelPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
        labelPalette.setColor(QPalette::Window, palette().color(QPalette::Base));
        label_->setPalette(labelPalette);
        label_->setAutoFillBackground(true);
        label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label_->setTextFormat(Qt::PlainText);
        label_->setFont(QFont(QStringLiteral("Arial"), 72));

        // Like Velmora, the first text comes with the first tick, a second after start.
        timer_->setTimerType(Qt::PreciseTimer);
        connect(timer_, &QTimer::timeout, label_,
                [this] { label_->setText(QTime::currentTime().toString(Qt::ISODate)); });
        timer_->start(1000);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        layOut();
    }

    // The window manager's frame arrives with the first move, and the outer size with it.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        layOut();
    }

private:
    void layOut() {
        // Nine tenths of the outer size; the font's size in points is 0.15 x the outer width in
        // pixels (a hundredth of it in twips); the top puts the first line about half-way down.
        const QRect outer = frameGeometry();
        const int height = outer.height() * 9 / 10;
        const double points = outer.width() * 0.15;
        QFont font = label_->font();
        font.setPointSizeF(points);
        label_->setFont(font);
        label_->setGeometry(label_->x(), height / 2 - static_cast<int>(points * 2 / 3),
                            outer.width() * 9 / 10, height);
    }

    QLabel* label_;
    QTimer* timer_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FloorClock clock;
    clock.show();
    return QApplication::exec();
}
