// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>
#include <QTimer>

#include "ClockWindow.h"
#include "runtime/qt/WallClockTimer.h"
#include "support/Eventually.h"
#include "support/KernelTimer.h"

// Form1 on a scripted clock that always reads true 16:45:00, which shows as 17:00:00.
using Fixture = velmora::testing::ClockWindow<>;

namespace {
// Hands every widget created while it lives the application palette it was given, as a desktop
// theme does, and puts the previous one back.
class PaletteGuard {
public:
    explicit PaletteGuard(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~PaletteGuard() { QApplication::setPalette(previous_); }
    Q_DISABLE_COPY_MOVE(PaletteGuard)

private:
    QPalette previous_;
};
}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void windowDesign();
    void windowIconAtEverySize_data();
    void windowIconAtEverySize();
    void labelDesign();
    void whiteAndRedWhateverThePalette_data();
    void whiteAndRedWhateverThePalette();
    void loadArmsTheTimer();
    void noCaptionBeforeTheFirstTick();
    void tickSetsTheCaptionAndFitsTheLabelToTheOuterSize();
    void captionIsWrittenEvenWhenUnchanged();
    void resizeReachesTheLabelAtTheNextTick();
};

void TestForm1::windowDesign() {
    Fixture f;
    QCOMPARE(f.form->windowTitle(), velmora::testing::kCaption.toString());
    QCOMPARE(f.form->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(f.form->autoFillBackground());
    QCOMPARE(f.form->size(), QSize(662, 598));
    QCOMPARE(f.form->windowState(), Qt::WindowNoState);
    QVERIFY(f.form->isWindow());
}

void TestForm1::windowIconAtEverySize_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("24 px") << 24;
    QTest::newRow("32 px, the pixel design") << 32;
    QTest::newRow("48 px") << 48;
    QTest::newRow("64 px") << 64;
    QTest::newRow("128 px") << 128;
    QTest::newRow("256 px") << 256;
}

// Each size is there as drawn, not scaled from another: fully opaque, with its red rim.
void TestForm1::windowIconAtEverySize() {
    QFETCH(int, size);
    Fixture f;
    const QIcon icon = f.form->windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QVERIFY2(qAlpha(image.pixel(x, y)) == 255, "the icon is fully opaque");
        }
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, size - 1)}) {
        const QRgb rim = image.pixel(corner);
        QVERIFY2(qRed(rim) > 200 && qGreen(rim) < 50 && qBlue(rim) < 50, "a red rim");
    }
}

void TestForm1::labelDesign() {
    Fixture f;
    QVERIFY(f.label);
    // 240, 120, 435 and 1605 twips at 15 twips to the pixel.
    QCOMPARE(f.label->geometry(), QRect(16, 8, 29, 107));
    QCOMPARE(f.label->text(), QString());
    QCOMPARE(f.label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(f.label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(f.label->frameShape(), QFrame::NoFrame);
    QCOMPARE(f.label->textFormat(), Qt::PlainText);
    QVERIFY(f.label->wordWrap());

    const QFont font = f.label->font();
    QCOMPARE(font.family(), QStringLiteral("Arial"));
    QCOMPARE(font.pointSizeF(), 72.0);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());

    QVERIFY(f.timer);
    QVERIFY2(!f.timer->isActive(), "an interval of zero does not tick");
}

void TestForm1::whiteAndRedWhateverThePalette_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("base");
    QTest::newRow("light theme") << QColor(0xef, 0xef, 0xef) << QColor(Qt::white);
    // The window and base colours of qt6ct's "darker" scheme and of Adwaita:dark.
    QTest::newRow("dark theme with a lighter base")
        << QColor(0x22, 0x20, 0x20) << QColor(0x3d, 0x3d, 0x3d);
    QTest::newRow("dark theme with a darker base")
        << QColor(0x32, 0x32, 0x32) << QColor(0x24, 0x24, 0x24);
}

// Every pixel of the window is white or the text's red blended into white: the theme's colours
// show nowhere, neither around the label nor behind its text.
void TestForm1::whiteAndRedWhateverThePalette() {
    QFETCH(QColor, window);
    QFETCH(QColor, base);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Base, base);
    const PaletteGuard guard(palette);
    Fixture f;
    f.showLoaded();
    f.tick();
    QCOMPARE(f.label->text(), QStringLiteral("17:00:00"));

    const QImage image = f.form->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != 255 || qAbs(qGreen(pixel) - qBlue(pixel)) > 2) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not white or red on white")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QColor(pixel).name())));
            }
            red += qGreen(pixel) < 128 ? 1 : 0;
        }
    }
    QVERIFY2(red > 2000, "the time is drawn in red");
}

// The first tick is due on the wall clock's whole second nearest to one second from the load, and
// the kernel has the timer's descriptor armed for it.
void TestForm1::loadArmsTheTimer() {
    using velmora::runtime::qt::WallClockTimer;
    constexpr qint64 kSecondUs = 1'000'000;
    Fixture f;
    const qint64 before = WallClockTimer::systemWallClock();
    f.form->Load();
    const qint64 after = WallClockTimer::systemWallClock();
    QVERIFY(f.timer->isActive());
    const qint64 dueUs = f.timer->armedFor();
    QCOMPARE(dueUs % kSecondUs, 0);
    const auto nearestSecondAfterASecond = [](qint64 us) {
        return (us + kSecondUs + kSecondUs / 2) / kSecondUs * kSecondUs;
    };
    QVERIFY2(
        dueUs >= nearestSecondAfterASecond(before) && dueUs <= nearestSecondAfterASecond(after),
        qPrintable(QStringLiteral("due %1 us after the load").arg(dueUs - before)));
    VERIFY_KERNEL_ARMED_FOR(*f.timer, dueUs);
}

void TestForm1::noCaptionBeforeTheFirstTick() {
    Fixture f;
    f.showLoaded();
    QCOMPARE(f.label->text(), QString());
    QVERIFY2(f.time.calls.empty(), "nothing reads the clock before the first tick");
}

void TestForm1::tickSetsTheCaptionAndFitsTheLabelToTheOuterSize() {
    Fixture f;
    f.showLoaded();
    f.tick();
    QCOMPARE(f.label->text(), QStringLiteral("17:00:00"));

    // The layout follows the outer size, frame included.
    const QRect outer = f.form->frameGeometry();
    QCOMPARE(f.label->x(), 16);
    QCOMPARE(f.label->width(), qRound(outer.width() * 0.9));
    QCOMPARE(f.label->height(), qRound(outer.height() * 0.9));
    QCOMPARE(f.label->font().pointSizeF(), outer.width() * 15 / 100.0);
    const double top = f.label->height() * 15 / 2.0 - 10 * f.label->font().pointSizeF();
    QCOMPARE(f.label->y(), qRound(top / 15));
}

// Setting the same text again must still be a write: clobber the label between ticks and the
// next tick must put the time back.
void TestForm1::captionIsWrittenEvenWhenUnchanged() {
    Fixture f;
    f.showLoaded();
    f.tick();
    f.label->setText(QStringLiteral("stale"));
    f.tick();
    QCOMPARE(f.label->text(), QStringLiteral("17:00:00"));
}

void TestForm1::resizeReachesTheLabelAtTheNextTick() {
    Fixture f;
    f.showLoaded();
    f.tick();
    const QRect before = f.label->geometry();
    const qreal fontBefore = f.label->font().pointSizeF();

    f.form->resize(1600, 300);
    EVENTUALLY_COMPARE(f.form->size(), QSize(1600, 300));
    QCOMPARE(f.label->geometry(), before);
    QCOMPARE(f.label->font().pointSizeF(), fontBefore);

    f.tick();
    QCOMPARE(f.label->width(), qRound(f.form->frameGeometry().width() * 0.9));
    QVERIFY2(f.label->y() < 0, "a window over 4.5 times as wide as tall puts the top above");
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
