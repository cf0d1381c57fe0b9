// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include "runtime/qt/CaptionLabel.h"
#include "runtime/qt/QtFormServices.h"
#include "runtime/qt/WallClockTimer.h"
#include "runtime/qt/WindowFrame.h"
#include "support/Eventually.h"

using velmora::runtime::qt::CaptionLabel;
using velmora::runtime::qt::QtFormServices;
using velmora::runtime::qt::WallClockTimer;
using velmora::runtime::qt::WindowFrame;

namespace {

// The window manager's report of a window's frame on X11, _NET_FRAME_EXTENTS, read and written
// from outside the program with xprop, as another client sees it. Null where there is none.
QMargins reportedFrame(const QWidget& window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished() || xprop.exitCode() != 0) {
        return {};
    }
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    static const QRegularExpression extents(QStringLiteral(R"(= (\d+), (\d+), (\d+), (\d+))"));
    const QRegularExpressionMatch match = extents.match(QString::fromLatin1(xprop.readAll()));
    if (!match.hasMatch()) {
        return {};
    }
    return {match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
            match.captured(4).toInt()};
}

// Publishes a frame for the window as the window manager does, without moving or resizing it.
bool reportFrame(const QWidget& window, const QMargins& frame) {
    const QString extents = QStringLiteral("%1,%2,%3,%4")
                                .arg(frame.left())
                                .arg(frame.right())
                                .arg(frame.top())
                                .arg(frame.bottom());
    return QProcess::execute(
               QStringLiteral("xprop"),
               {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("-f"),
                QStringLiteral("_NET_FRAME_EXTENTS"), QStringLiteral("32c"), QStringLiteral("-set"),
                QStringLiteral("_NET_FRAME_EXTENTS"), extents}) == 0;
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The clock's window with its label and timer, at its design size.
struct Fixture {
    QWidget window;
    CaptionLabel* label = new CaptionLabel(&window);
    WallClockTimer* timer = new WallClockTimer([] {}, &window);
    QtFormServices form{window, *label, *timer};
    WindowFrame frame{window};

    Fixture() { window.resize(662, 598); }

    // Shown and, where there is a window manager, framed by it.
    bool showFramed() {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            return false;
        }
        return !onX11() || QTest::qWaitFor([this] { return !reportedFrame(window).isNull(); });
    }
};

// Twips at the 96 DPI of the test's screens.
float twips(int pixels) {
    return static_cast<float>(pixels * 15);
}

}  // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aWindowNotYetShownHasNoFrame();
    void theFrameDrawnAtTheStartCounts();
    void aFrameTheWindowManagerChangesCountsWithoutAMove_data();
    void aFrameTheWindowManagerChangesCountsWithoutAMove();
};

void TestWindowFrame::initTestCase() {
    // The rows for X11 alone skip elsewhere; a run meant for X11 says so, and fails on any other.
    const QString platform = qEnvironmentVariable("VELMORA_TEST_PLATFORM");
    if (!platform.isEmpty()) {
        QCOMPARE(QGuiApplication::platformName(), platform);
    }
    Fixture fixture;
    QCOMPARE(fixture.window.logicalDpiX(), 96);
    QCOMPARE(fixture.window.logicalDpiY(), 96);
}

void TestWindowFrame::aWindowNotYetShownHasNoFrame() {
    Fixture fixture;
    QCOMPARE(fixture.frame.margins(), QMargins());
    QCOMPARE(fixture.frame.outerSize(), QSize(662, 598));
    QCOMPARE(fixture.form.windowOuterWidth(), twips(662));
    QCOMPARE(fixture.form.windowOuterHeight(), twips(598));
}

void TestWindowFrame::theFrameDrawnAtTheStartCounts() {
    Fixture fixture;
    QVERIFY(fixture.showFramed());
    // On X11 the window manager's own report; elsewhere the platform's frame, which the widget's
    // frame geometry also includes (the offscreen platform reports 2 pixels a side at once).
    const QRect outer = fixture.window.frameGeometry();
    const QRect client = fixture.window.geometry();
    const QMargins expected =
        onX11() ? reportedFrame(fixture.window)
                : QMargins(client.left() - outer.left(), client.top() - outer.top(),
                           outer.right() - client.right(), outer.bottom() - client.bottom());
    QVERIFY2(!expected.isNull(), "the platform reports a frame");
    EVENTUALLY_COMPARE(fixture.frame.margins(), expected);
    QCOMPARE(fixture.frame.outerSize(), QSize(662, 598).grownBy(expected));
    QCOMPARE(fixture.form.windowOuterWidth(), twips(662 + expected.left() + expected.right()));
    QCOMPARE(fixture.form.windowOuterHeight(), twips(598 + expected.top() + expected.bottom()));
}

void TestWindowFrame::aFrameTheWindowManagerChangesCountsWithoutAMove_data() {
    QTest::addColumn<QMargins>("frame");

    // QMargins are left, top, right, bottom; the window manager's report is left, right, top,
    // bottom.
    QTest::newRow("a maximised window's thinner frame counts") << QMargins(0, 19, 0, 0);
    QTest::newRow("each side is read from its own place") << QMargins(7, 31, 9, 11);
    QTest::newRow("a frame taken away leaves the client area") << QMargins(0, 0, 0, 0);
}

void TestWindowFrame::aFrameTheWindowManagerChangesCountsWithoutAMove() {
    if (!onX11()) {
        QSKIP("Only X11 lets another client publish the window's frame.");
    }
    QFETCH(QMargins, frame);
    Fixture fixture;
    QVERIFY(fixture.showFramed());
    EVENTUALLY_COMPARE(fixture.frame.margins(), reportedFrame(fixture.window));

    QVERIFY(reportFrame(fixture.window, frame));
    QCOMPARE(reportedFrame(fixture.window), frame);
    // The change reaches the program as an event; the first read after it sees the new frame.
    EVENTUALLY_COMPARE(fixture.frame.margins(), frame);
    QCOMPARE(fixture.frame.outerSize(), QSize(662, 598).grownBy(frame));
    QCOMPARE(fixture.form.windowOuterWidth(), twips(662 + frame.left() + frame.right()));
    QCOMPARE(fixture.form.windowOuterHeight(), twips(598 + frame.top() + frame.bottom()));
}

QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
