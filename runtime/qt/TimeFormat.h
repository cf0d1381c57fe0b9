// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLocale>
#include <QString>

namespace velmora::runtime::qt {

// The locale's time format with hours, minutes and seconds but no time zone. The long format is
// the only one with seconds in most locales, and it carries a zone token that prints today's zone
// abbreviation even for a bare time of day; this drops it together with the separator or the
// brackets around it. The space between the time and a day-period designator is an ordinary one
// (withBreakBesideDesignator).
QString timeFormatWithSeconds(const QLocale& locale);

// The zone's cleaning for a format string of Qt's date-time pattern syntax.
QString withoutTimeZone(const QString& format);

// The format with each no-break space (U+00A0, U+202F) that sets a day-period designator (AM, PM)
// off from the time made an ordinary space. Newer locale data put a narrow no-break space there,
// which leaves a caption too wide for its label nowhere to break but inside the number ("7:" over
// "00:16 AM"); with a plain space it breaks before the designator, whatever the locale data.
QString withBreakBesideDesignator(const QString& format);

}  // namespace velmora::runtime::qt
