#pragma once

#include <QLocale>
#include <QString>

namespace velmora::runtime::qt {

// The locale's time format with hours, minutes and seconds but no time zone. The long format is
// the only one with seconds in most locales, and it carries a zone token that prints today's zone
// abbreviation even for a bare time of day; this drops it together with the separator or the
// brackets around it.
QString timeFormatWithSeconds(const QLocale& locale);

// The same cleaning for a format string of Qt's date-time pattern syntax.
QString withoutTimeZone(const QString& format);

}  // namespace velmora::runtime::qt
