#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace solvane {

// The calendar the message list counts days in and names them with: Gregorian, in one time
// zone, with the names, orders and time style of one locale. The list's pieces take it as an
// argument, so the day titles and row dates can be checked under any locale and zone; the
// running application uses `current()`. Main thread only (copies share one formatter set).
class ListCalendar
{
public:
    // A locale name such as "de_DE"; a zone identifier such as "Europe/Berlin" (an unknown
    // identifier counts as UTC, as ICU treats it).
    ListCalendar(const QString &localeName, const QByteArray &timeZoneID);
    // The user's locale and the system's time zone.
    static ListCalendar current();

    // Whole days from the start of `from`'s day to the start of `to`'s day (negative when
    // `from` lies later); nothing when either date is invalid.
    std::optional<int> daysBetween(const QDateTime &from, const QDateTime &to) const;
    // Both dates valid and in the same calendar year.
    bool isSameYear(const QDateTime &a, const QDateTime &b) const;

    // The date written with the locale's best pattern for an ICU skeleton ("EEEE", "dMMMyy").
    QString format(const QDateTime &date, const QString &skeleton) const;
    // The time of day in the locale's short time style.
    QString shortTime(const QDateTime &date) const;
    // Upper case by the locale's rules, for section headings.
    QString upper(const QString &text) const;

private:
    struct Formatters;
    std::shared_ptr<Formatters> formatters;
};

} // namespace solvane
