// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QAccessible>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QTest>

#include "ClockWindow.h"

// What the clock's label announces to the platform's accessibility bridge as it ticks. Qt hands
// announcements to the bridge only while the bridge is on, which it is only on a real display
// with an accessibility bus to speak to; elsewhere nothing is announced whatever the label does,
// so the suite runs on a private desktop and bus of its own, and says so when the bridge is off.
class TestAnnouncements : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ticksAnnounceNoNameChange_data();
    void ticksAnnounceNoNameChange();
};

namespace {

// The name-change announcements made while a recorder lives, taken in place of the bridge.
QList<QObject*> namesAnnounced;

void recordNameChanges(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged) {
        namesAnnounced.append(event->object());
    }
}

class NameChangeRecorder {
public:
    NameChangeRecorder() : previous_(QAccessible::installUpdateHandler(recordNameChanges)) {
        namesAnnounced.clear();
    }
    ~NameChangeRecorder() { QAccessible::installUpdateHandler(previous_); }
    Q_DISABLE_COPY_MOVE(NameChangeRecorder)

private:
    QAccessible::UpdateHandler previous_;
};

}  // namespace

void TestAnnouncements::initTestCase() {
    // The bridge comes on once it has asked the accessibility bus whether tools listen.
    static_cast<void>(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    QVERIFY2(QAccessible::isActive(),
             "Qt's accessibility bridge is off: the suite needs a display, an accessibility bus "
             "and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (tests/e2e/on-accessibility-bus.sh)");
}

void TestAnnouncements::ticksAnnounceNoNameChange_data() {
    QTest::addColumn<bool>("clockLabel");
    QTest::addColumn<bool>("announces");
    // The control: the same captions set on a plain label are announced, so that a count of zero
    // below means the clock's label kept quiet, not that nothing could be heard.
    QTest::newRow("a plain label announces each new text") << false << true;
    // A screen reader reads every announced name of the focused object aloud: every second.
    QTest::newRow("the clock's label announces no caption") << true << false;
}

void TestAnnouncements::ticksAnnounceNoNameChange() {
    QFETCH(bool, clockLabel);
    QFETCH(bool, announces);
    velmora::testing::ClockWindow<> clock;
    clock.showLoaded();
    QLabel plain;
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QLabel* watched = clockLabel ? clock.label : &plain;

    NameChangeRecorder recorder;
    for (float reading : {60300.0F, 60301.0F, 60302.0F}) {
        clock.tickAt(reading);
        plain.setText(clock.label->text());
    }
    QVERIFY(!watched->text().isEmpty());
    const qsizetype announced = namesAnnounced.count(watched);
    if (announces) {
        QVERIFY2(announced > 0, "the plain label's new texts were not announced");
    } else {
        QCOMPARE(announced, 0);
    }
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
