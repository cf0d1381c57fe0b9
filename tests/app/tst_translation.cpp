// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <tuple>

#include "ClockWindow.h"
#include "MessageBoxWatcher.h"
#include "runtime/Failure.h"
#include "runtime/qt/Application.h"
#include "runtime/qt/Translation.h"

using velmora::app::Form1;
using velmora::runtime::FailureKind;
using velmora::runtime::TimeServices;
using velmora::runtime::qt::ApplicationTranslation;
using velmora::runtime::qt::messagesLocale;
using velmora::testing::ClockWindow;
using velmora::testing::kCaption;
using velmora::testing::loadedClockWindow;
using velmora::testing::MessageBoxWatcher;
using velmora::testing::ScriptedTime;

namespace {

// Run as a child with this argument, the test prints the label's accessible description as the
// program would set it up from the environment it was given, and ends.
constexpr const char* kDescribeArgument = "--describe-in-the-system-language";

QString describedLabel(Form1& form) {
    QAccessibleInterface* label =
        QAccessible::queryAccessibleInterface(form.findChild<QLabel*>(QStringLiteral("Label1")));
    return label != nullptr ? label->text(QAccessible::Description) : QString();
}

// The text of the failure box shown while `show` runs; the box is accepted at once.
template <class Show>
QString failureBoxText(Show show) {
    MessageBoxWatcher watcher;
    show();
    return watcher.text;
}

}  // namespace

// The window's and the failure report's texts in the user's language, and the English texts when
// the program has no translation for it.
class TestTranslation : public QObject {
    Q_OBJECT

private slots:
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void rightToLeftLanguageLeavesTheWindowAsItIs();
    void systemLocaleChoosesTheLanguage_data();
    void systemLocaleChoosesTheLanguage();
};

void TestTranslation::textsFollowTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<QString>("unknownFailure");

    QTest::newRow("German") << "de_DE"
                            << "de"
                            << "Aktuelle Uhrzeit"
                            << "Die Uhr wurde wegen eines Fehlers angehalten:"
                            << "Unbekannter Fehler";
    QTest::newRow("French") << "fr_FR"
                            << "fr"
                            << "Heure actuelle"
                            << "L’horloge s’est arrêtée à cause d’une erreur\u00a0:"
                            << "Erreur inconnue";
    QTest::newRow("Spanish") << "es_ES"
                             << "es"
                             << "Hora actual"
                             << "El reloj se ha detenido a causa de un error:"
                             << "Error desconocido";
    QTest::newRow("Japanese") << "ja_JP"
                              << "ja"
                              << "現在の時刻"
                              << "エラーのため時計が停止しました："
                              << "不明なエラー";
    QTest::newRow("Arabic") << "ar_EG"
                            << "ar"
                            << "الوقت الحالي"
                            << "توقفت الساعة بسبب خطأ:"
                            << "خطأ غير معروف";
    QTest::newRow("Russian") << "ru_RU"
                             << "ru"
                             << "Текущее время"
                             << "Часы остановлены из-за ошибки:"
                             << "Неизвестная ошибка";
    QTest::newRow("a territory without a translation of its own takes its language's")
        << "de_AT"
        << "de"
        << "Aktuelle Uhrzeit"
        << "Die Uhr wurde wegen eines Fehlers angehalten:"
        << "Unbekannter Fehler";
    const char* const english[] = {
        "Current time", "The clock has stopped because of a failure:", "Unknown failure"};
    QTest::newRow("a language without a translation keeps English")
        << "pt_BR"
        << "" << english[0] << english[1] << english[2];
    QTest::newRow("an unknown locale keeps English")
        << "xx_YY"
        << "" << english[0] << english[1] << english[2];
    QTest::newRow("the C locale keeps English") << "C"
                                                << "" << english[0] << english[1] << english[2];
}

// What a screen reader says of the label, and what the failure box says, with the failure's own
// text kept as it is.
void TestTranslation::textsFollowTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, description);
    QFETCH(QString, stopped);
    QFETCH(QString, unknownFailure);

    const ApplicationTranslation translation{QLocale(locale)};
    QCOMPARE(translation.language(), language);

    {
        ClockWindow<> clock;
        clock.showLoaded();
        QCOMPARE(describedLabel(*clock.form), description);
    }

    // The clock fails at its first reading, so the program's start-up puts up the failure box.
    auto& application = static_cast<velmora::runtime::qt::Application&>(*qApp);
    ScriptedTime time;
    time.failingOperation = "secondsSinceMidnight";
    time.failureKind = FailureKind::Overflow;
    int status = 0;
    const QString failed = failureBoxText([&] {
        status = velmora::runtime::qt::runStartupForm(
            application, time, [](TimeServices& clock) { return loadedClockWindow(clock); });
    });
    QCOMPARE(status, velmora::runtime::qt::kFailureExitCode);
    QCOMPARE(failed,
             stopped + QStringLiteral("\n\nOverflow while the scripted secondsSinceMidnight."));

    const QString unknown = failureBoxText([] {
        velmora::runtime::qt::reportUnhandledFailure(std::make_exception_ptr(42),
                                                     kCaption.toString());
    });
    QCOMPARE(unknown, stopped + QStringLiteral("\n\n") + unknownFailure + QLatin1Char('.'));
}

// Arabic turns the application right to left, so that the failure box reads from the right; the
// clock window places its label by coordinates and must look exactly as it does in English.
void TestTranslation::rightToLeftLanguageLeavesTheWindowAsItIs() {
    // The label's place and the window's picture after a tick, and whether the tick read the
    // clock (a picture without the time would compare equal just as well).
    const auto drawn = [] {
        ClockWindow<> clock;
        clock.showLoaded();
        clock.tick();
        return std::make_tuple(clock.label->geometry(), clock.form->grab().toImage(),
                               !clock.time.calls.empty());
    };
    const auto english = drawn();
    QVERIFY(std::get<2>(english));
    {
        const ApplicationTranslation arabic{QLocale(QStringLiteral("ar_EG"))};
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        const auto rightToLeft = drawn();
        QCOMPARE(std::get<0>(rightToLeft), std::get<0>(english));
        QVERIFY2(std::get<1>(rightToLeft) == std::get<1>(english),
                 "the window is drawn differently under a right-to-left language");
    }
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

void TestTranslation::systemLocaleChoosesTheLanguage_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("description");

    QTest::newRow("LANG names the language")
        << QStringList{"LANG=de_DE.UTF-8"} << "Aktuelle Uhrzeit";
    QTest::newRow("LC_MESSAGES overrides LANG")
        << QStringList{"LANG=en_US.UTF-8", "LC_MESSAGES=ru_RU.UTF-8"} << "Текущее время";
    QTest::newRow("LC_ALL overrides LC_MESSAGES")
        << QStringList{"LC_ALL=fr_FR.UTF-8", "LC_MESSAGES=de_DE.UTF-8"} << "Heure actuelle";
    QTest::newRow("LC_TIME sets the time's form, not the language")
        << QStringList{"LANG=en_US.UTF-8", "LC_TIME=de_DE.UTF-8"} << "Current time";
    QTest::newRow("LANGUAGE lists languages by preference, the first translated one wins")
        << QStringList{"LANG=pt_BR.UTF-8", "LANGUAGE=pt_BR:es:de"} << "Hora actual";
    QTest::newRow("the C locale keeps English even with LANGUAGE set")
        << QStringList{"LC_ALL=C", "LANGUAGE=de"} << "Current time";
    QTest::newRow("an unknown locale keeps English")
        << QStringList{"LANG=xx_YY.UTF-8"} << "Current time";
    QTest::newRow("no locale set keeps English") << QStringList{} << "Current time";
}

// Qt reads the locale's environment once per process, so each case starts this test anew with
// only that environment.
void TestTranslation::systemLocaleChoosesTheLanguage() {
    QFETCH(QStringList, environment);
    QFETCH(QString, description);

    QProcessEnvironment child = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_TIME"}) {
        child.remove(QString::fromLatin1(name));
    }
    for (const QString& setting : environment) {
        child.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    }
    QProcess process;
    process.setProcessEnvironment(child);
    process.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kDescribeArgument)});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), description);
}

int main(int argc, char* argv[]) {
    velmora::runtime::qt::Application application(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kDescribeArgument) == 0) {
        const ApplicationTranslation translation(messagesLocale());
        ClockWindow<> clock;
        std::printf("%s\n", describedLabel(*clock.form).toUtf8().constData());
        return 0;
    }
    TestTranslation test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translation.moc"
