// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "ClockWindow.h"
#include "support/Eventually.h"

// The window shown and loaded, each tick at the true time the test gives.
using Clock = velmora::testing::ClockWindow<>;

// What a screen reader gets from the clock window: an application window (a frame) named by its
// caption, not showing while minimised, and the time as the name of a clock, described as the
// current time, read afresh at each question, and focused once it shows a time. That no tick
// announces its caption is tst_announcements's, where the platform's bridge is on.
class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void windowIsAFrameNamedByItsCaption_data();
    void windowIsAFrameNamedByItsCaption();
    void labelNameFollowsTheCaption_data();
    void labelNameFollowsTheCaption();
    void labelIsDescribedAsTheCurrentTime();
    void labelIsReachableFromTheWindow();
    void labelTakesTheFocusOnceItShowsATime();
};

void TestAccessibility::windowIsAFrameNamedByItsCaption_data() {
    QTest::addColumn<bool>("minimised");
    QTest::newRow("shown in its normal state") << false;
    // Qt names a minimised window by its icon text, which the clock leaves empty.
    QTest::newRow("minimised") << true;
}

void TestAccessibility::windowIsAFrameNamedByItsCaption() {
    QFETCH(bool, minimised);
    Clock clock;
    clock.showLoaded();
    if (minimised) {
        clock.form->showMinimized();
        EVENTUALLY_VERIFY(clock.form->isMinimized());
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(clock.form.get());
    QVERIFY(window);
    // A window, not a generic container: tools that list an application's windows look for these.
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), velmora::testing::kCaption.toString());
    // Qt keeps a minimised window visible; a screen reader learns from this that it is not shown.
    QCOMPARE(bool(window->state().offscreen), minimised);
    // Assistive tools find top-level windows among the application's children.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    QVERIFY(application);
    QVERIFY(application->indexOfChild(window) >= 0);
}

void TestAccessibility::labelNameFollowsTheCaption_data() {
    QTest::addColumn<float>("reading");
    QTest::addColumn<QString>("name");
    QTest::newRow("true time before the skew window") << 30000.0F << QStringLiteral("08:20:00");
    QTest::newRow("skewed time inside the window") << 60300.0F << QStringLiteral("17:00:00");
    QTest::newRow("true time after the window") << 64801.0F << QStringLiteral("18:00:01");
}

void TestAccessibility::labelNameFollowsTheCaption() {
    QFETCH(float, reading);
    QFETCH(QString, name);
    Clock clock;
    clock.showLoaded();
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(clock.label);
    QVERIFY(label);
    // A clock, not static text: a screen reader reads no description of a label.
    QCOMPARE(label->role(), QAccessible::Clock);
    QCOMPARE(label->text(QAccessible::Name), QString());

    clock.tickAt(reading);
    QCOMPARE(label->text(QAccessible::Name), name);
    // A second tick with another time must be read too, not the first caption kept.
    clock.tickAt(reading + 61.0F);
    QCOMPARE(label->text(QAccessible::Name), clock.label->text());
    QVERIFY(label->text(QAccessible::Name) != name);
}

void TestAccessibility::labelIsDescribedAsTheCurrentTime() {
    Clock clock;
    clock.showLoaded();
    clock.tickAt(60300.0F);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(clock.label);
    QVERIFY(label);
    QCOMPARE(label->text(QAccessible::Description), QStringLiteral("Current time"));
}

void TestAccessibility::labelIsReachableFromTheWindow() {
    Clock clock;
    clock.showLoaded();
    clock.tickAt(60300.0F);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(clock.form.get());
    QVERIFY(window);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(clock.label);
    QVERIFY(window->indexOfChild(label) >= 0);
    QCOMPARE(label->parent(), window);
}

void TestAccessibility::labelTakesTheFocusOnceItShowsATime() {
    Clock clock;
    clock.showLoaded();
    clock.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(clock.form.get()));
    // Before the first tick a screen reader reads the window, not an empty label.
    QCOMPARE(clock.form->focusWidget(), nullptr);
    clock.tickAt(60300.0F);
    EVENTUALLY_COMPARE(QApplication::focusWidget(), clock.label);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(clock.label);
    QVERIFY(label->state().focusable);
    QVERIFY(label->state().focused);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
