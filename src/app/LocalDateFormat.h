#pragma once

#include <QDateTime>
#include <QString>

namespace solvane {

// Dates as the user reads them: ICU's locale styles in the user's locale and time zone.
enum class DateStyle { abbreviated, long_ };

// The date in the given style followed by the time in the short style ("Jan 5, 2026, 3:04 PM"
// in English).
QString localDateTime(const QDateTime &date, DateStyle style);

} // namespace solvane
