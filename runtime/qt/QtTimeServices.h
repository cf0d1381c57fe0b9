// SPDX-FileCopyrightText: 2026 Velmora developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QLocale>
#include <QString>

#include "runtime/Services.h"

namespace velmora::runtime::qt {

// The system clock and the user's locale. The locale's time format is worked out once: the
// system locale is fixed for the life of the process.
class QtTimeServices final : public TimeServices {
public:
    explicit QtTimeServices(const QLocale& locale = QLocale::system());

    float secondsSinceMidnight() override;
    TimeValue currentTimeOfDay() override;
    TimeValue composeTime(std::int16_t hours, std::int16_t minutes, std::int16_t seconds) override;
    std::string timeText(TimeValue time) override;

private:
    QLocale locale_;
    QString format_;
};

}  // namespace velmora::runtime::qt
