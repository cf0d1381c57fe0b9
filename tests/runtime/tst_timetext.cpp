// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTime>
#include <cmath>

#include "runtime/Failure.h"
#include "runtime/qt/QtTimeServices.h"
#include "runtime/qt/TimeFormat.h"

using velmora::runtime::Failure;
using velmora::runtime::TimeValue;
using velmora::runtime::qt::QtTimeServices;
using velmora::runtime::qt::withoutTimeZone;
using namespace Qt::StringLiterals;

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the rows
// that X reads back with QFETCH, one run per row.
class TestTimeText : public QObject {
    Q_OBJECT

private slots:
    void withoutTimeZone_data();
    void withoutTimeZone();
    void withBreakBesideDesignator_data();
    void withBreakBesideDesignator();
    void timeText_data();
    void timeText();
    void timeTextHasNoStrayLetter_data();
    void timeTextHasNoStrayLetter();
    void composeTime_rejectsTimesOutsideTheDay_data();
    void composeTime_rejectsTimesOutsideTheDay();
    void clockReadingsAreWallClockSeconds();
};

void TestTimeText::withoutTimeZone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Each row pairs a Qt time format with what must remain once the zone letters are removed,
    // along with the separator or brackets that only served them.
    QTest::newRow("zone after a space is dropped with it") << "HH:mm:ss t"
                                                           << "HH:mm:ss";
    QTest::newRow("designator stays, zone goes") << "h:mm:ss AP t"
                                                 << "h:mm:ss AP";
    QTest::newRow("brackets left empty go too") << "H:mm:ss (t)"
                                                << "H:mm:ss";
    // The unquoted B goes together with the bracketed zone, while the h after it stays.
    QTest::newRow("square brackets and the day-period letter Qt cannot format") << "Bh:mm:ss [t]"
                                                                                << "h:mm:ss";
    QTest::newRow("leading zone takes the space after it") << "t HH:mm:ss"
                                                           << "HH:mm:ss";
    QTest::newRow("comma before the zone goes") << "h:mm:ss AP, t"
                                                << "h:mm:ss AP";
    QTest::newRow("a quoted literal with a t is kept") << "HH 'h' mm 'min' ss 's' t"
                                                       << "HH 'h' mm 'min' ss 's'";
    QTest::newRow("punctuation that is part of the time stays") << "H:mm:ss 'ч'. t"
                                                                << "H:mm:ss 'ч'.";
    // Two quotes in a row stand for one literal quote, so the t after them is still an unquoted
    // zone letter and is dropped.
    QTest::newRow("an escaped quote does not open a literal") << "HH''t:mm"
                                                              << "HH'':mm";
    QTest::newRow("a run of zone letters is one token") << "HH:mm:ss tttt"
                                                        << "HH:mm:ss";
    QTest::newRow("a format without a zone is unchanged") << "HH:mm:ss"
                                                          << "HH:mm:ss";
}

void TestTimeText::withoutTimeZone() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(velmora::runtime::qt::withoutTimeZone(format), expected);
}

void TestTimeText::withBreakBesideDesignator_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Only a no-break space beside an unquoted A or a designator becomes an ordinary space; the
    // rows further down keep those inside the time or inside quotes.
    QTest::newRow("a narrow no-break space before the designator breaks")
        << u"h:mm:ss\u202fAP"_s << u"h:mm:ss AP"_s;
    QTest::newRow("a no-break space before the designator breaks")
        << u"h:mm:ss\u00a0ap"_s << u"h:mm:ss ap"_s;
    QTest::newRow("a one-letter designator is one too") << u"h:mm:ss\u202fA"_s << u"h:mm:ss A"_s;
    QTest::newRow("after a leading designator too") << u"AP\u202fh:mm:ss"_s << u"AP h:mm:ss"_s;
    QTest::newRow("an ordinary space is kept") << u"h:mm:ss AP"_s << u"h:mm:ss AP"_s;
    QTest::newRow("a no-break space inside the time is kept")
        << u"HH\u00a0mm\u00a0ss"_s << u"HH\u00a0mm\u00a0ss"_s;
    QTest::newRow("a quoted no-break space is the locale's literal")
        << u"h:mm:ss'\u202f'AP"_s << u"h:mm:ss'\u202f'AP"_s;
    QTest::newRow("a quoted letter A is no designator")
        << u"HH:mm:ss\u00a0'A'"_s << u"HH:mm:ss\u00a0'A'"_s;
}

void TestTimeText::withBreakBesideDesignator() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(velmora::runtime::qt::withBreakBesideDesignator(format), expected);
}

void TestTimeText::timeText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("secondsOfDay");
    QTest::addColumn<QString>("expected");

    // 17 * 3600 = 61200 seconds after midnight, which is 17:00:00, or 5 PM on a 12-hour clock.
    constexpr int five = 17 * 3600;
    QTest::newRow("C uses 24 hours with seconds") << "C" << five << "17:00:00";
    QTest::newRow("en_US has a designator") << "en_US" << five << "5:00:00 PM";
    QTest::newRow("en_US midnight is a time, not a date") << "en_US" << 0 << "12:00:00 AM";
    // 61200 + 59 = 61259 seconds, so the seconds field must show 59 and not be rounded into the
    // minute.
    QTest::newRow("en_GB") << "en_GB" << five + 59 << "17:00:59";
    QTest::newRow("de_DE midnight") << "de_DE" << 0 << "00:00:00";
    QTest::newRow("ja_JP has its own separators") << "ja_JP" << five << "17時00分00秒";
    QTest::newRow("ar_EG uses its own digits and designator") << "ar_EG" << five << "٥:٠٠:٠٠ م";
    QTest::newRow("fa_IR drops the bracketed zone") << "fa_IR" << five << "۱۷:۰۰:۰۰";
    // The expected text matches the C row, because QLocale maps an unknown name to the C locale.
    QTest::newRow("an unknown locale falls back to C") << "xx_YY" << five << "17:00:00";
}

void TestTimeText::timeText() {
    QFETCH(QString, locale);
    QFETCH(int, secondsOfDay);
    QFETCH(QString, expected);
    // The services take their locale at construction, so each row builds its own instance.
    QtTimeServices time{QLocale(locale)};
    QCOMPARE(QString::fromStdString(time.timeText(TimeValue::fromSecondsOfDay(secondsOfDay))),
             expected);
}

// Locales whose data put a letter in the time pattern that Qt does not format, which it would print
// as it stands. Their data differ between Qt releases (a 24-hour time in one, a day-period
// designator before a 12-hour time in the next): either is a time, as long as nothing is left but
// the locale's designator and the hours, minutes and seconds.
void TestTimeText::timeTextHasNoStrayLetter_data() {
    QTest::addColumn<QString>("locale");

    QTest::newRow("zh_TW's day period letter") << "zh_TW";
    QTest::newRow("zh_HK's day period letter") << "zh_HK";
}

void TestTimeText::timeTextHasNoStrayLetter() {
    QFETCH(QString, locale);
    QtTimeServices time{QLocale(locale)};
    const QString text =
        QString::fromStdString(time.timeText(TimeValue::fromSecondsOfDay(17 * 3600)));
    QString rest = text;
    // Removing the PM text turns either form of the locale's pattern, 24-hour or 12-hour with a
    // designator, into a bare time that one expression can check.
    rest.remove(QLocale(locale).pmText());
    // The pattern is anchored at both ends, so any letter left over outside the designator fails
    // the match, and the full text is printed.
    static const QRegularExpression aTime(QStringLiteral("^\\s*(17|5):00:00\\s*$"));
    QVERIFY2(aTime.match(rest).hasMatch(), qPrintable(text));
}

void TestTimeText::composeTime_rejectsTimesOutsideTheDay_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("valid");

    // 18:16:07 composes to 18 * 3600 + 16 * 60 + 7 = 65767 seconds.
    QTest::newRow("the last skewed time composes") << 18 << 16 << 7 << true;
    // 23 * 3600 + 59 * 60 + 59 = 86399, the largest value that composes.
    QTest::newRow("the last second of the day composes") << 23 << 59 << 59 << true;
    QTest::newRow("hour 24 does not") << 24 << 0 << 0 << false;
    QTest::newRow("minute 60 does not") << 0 << 60 << 0 << false;
    QTest::newRow("second 60 does not") << 0 << 0 << 60 << false;
    QTest::newRow("negative seconds do not") << 0 << 0 << -1 << false;
}

void TestTimeText::composeTime_rejectsTimesOutsideTheDay() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(bool, valid);
    QtTimeServices time{QLocale::c()};
    // The lambda lets both branches make the same call, and composeTime takes 16-bit fields, so
    // each int is narrowed.
    const auto compose = [&] {
        return time.composeTime(static_cast<std::int16_t>(hours),
                                static_cast<std::int16_t>(minutes),
                                static_cast<std::int16_t>(seconds));
    };
    if (valid) {
        QCOMPARE(compose().secondsOfDay(), hours * 3600 + minutes * 60 + seconds);
    } else {
        // Out-of-range fields must raise Failure instead of wrapping into the next day.
        QVERIFY_THROWS_EXCEPTION(Failure, compose());
    }
}

// Seconds, not milliseconds, of the wall clock's time of day; the fraction is kept by one reading
// and dropped by the other.
void TestTimeText::clockReadingsAreWallClockSeconds() {
    QtTimeServices time{QLocale::c()};
    // The two reads of QTime bracket the service's two readings, and each is turned into
    // fractional seconds for the comparison.
    const double before = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    const float reading = time.secondsSinceMidnight();
    const int wholeNow = time.currentTimeOfDay().secondsOfDay();
    const double after = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
    // Crossing midnight resets the seconds to zero, which would put after below before and leave
    // no bracket to test.
    if (after < before) {
        QSKIP("midnight passed during the test");
    }
    // A float near 86400 seconds moves in steps of 1/128 (about 0.0078), so the 0.01 slack allows
    // for its rounding.
    QVERIFY2(
        reading >= before - 0.01 && reading <= after + 0.01,
        qPrintable(QStringLiteral("%1 not within [%2, %3]").arg(reading).arg(before).arg(after)));
    // The whole-second reading drops the fraction, so its lower bound is the floor of before,
    // while after needs no rounding.
    QVERIFY(wholeNow >= std::floor(before) && wholeNow <= after);
}

// The macro builds a main without an application object, and the moc include supplies the metadata
// that Q_OBJECT needs for a class defined in this file.
QTEST_APPLESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
