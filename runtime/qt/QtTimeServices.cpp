// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#include "runtime/qt/QtTimeServices.h"

#include <QTime>
#include <cstdint>
#include <string>

#include "runtime/Arithmetic.h"
#include "runtime/Failure.h"
#include "runtime/TimeValue.h"
#include "runtime/qt/TimeFormat.h"

namespace velmora::runtime::qt {

QtTimeServices::QtTimeServices(const QLocale& locale)
    : locale_(locale), format_(timeFormatWithSeconds(locale)) {}

float QtTimeServices::secondsSinceMidnight() {
    // QTime's reading is the wall-clock time of day. Milliseconds elapsed since the start of the
    // date would be an hour off on daylight-saving change days.
    return toSingle(QTime::currentTime().msecsSinceStartOfDay() / 1000.0,
                    "reading the seconds since midnight");
}

TimeValue QtTimeServices::currentTimeOfDay() {
    return TimeValue::fromSecondsOfDay(QTime::currentTime().msecsSinceStartOfDay() / 1000);
}

TimeValue QtTimeServices::composeTime(std::int16_t hours, std::int16_t minutes,
                                      std::int16_t seconds) {
    return composeTimeOfDay(hours, minutes, seconds);
}

std::string QtTimeServices::timeText(TimeValue time) {
    const QTime qtime = QTime::fromMSecsSinceStartOfDay(time.secondsOfDay() * 1000);
    if (!qtime.isValid()) {
        throw Failure(FailureKind::InvalidOperation, "formatting a time outside the day");
    }
    return locale_.toString(qtime, format_).toStdString();
}

}  // namespace velmora::runtime::qt
