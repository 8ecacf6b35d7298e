/*
 * Answers calendar questions and formats dates through ICU for one locale and one time zone. The
 * constructor builds the ICU objects, and a part that fails to build stays null, so the methods
 * that need it give an empty result. Although the methods are const, they change shared state:
 * `field` moves the calendar's time and `format` fills a cache of formatters by skeleton. Calls on
 * the same object from several threads therefore need a lock around them.
 */
#include "screens/mailbox/ListCalendar.h"

#include <QHash>
#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace solvane {

namespace {

icu::UnicodeString toICU(const QString &text)
{
    // Both libraries use 16-bit UTF-16 units, so the text is copied without conversion.
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

UDate toUDate(const QDateTime &date)
{
    // Both sides count milliseconds from 1970 in UTC; only the type changes, to a double.
    return static_cast<UDate>(date.toMSecsSinceEpoch());
}

} // namespace

struct ListCalendar::Formatters {
    icu::Locale locale;
    std::unique_ptr<icu::TimeZone> zone;
    std::unique_ptr<icu::GregorianCalendar> calendar;
    std::unique_ptr<icu::DateTimePatternGenerator> patterns;
    std::unique_ptr<icu::DateFormat> timeFormat;
    QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> bySkeleton;

    // The field of the date in this zone; a failed computation gives nothing.
    std::optional<int32_t> field(const QDateTime &date, UCalendarDateFields which)
    {
        if (!date.isValid() || !calendar)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        calendar->setTime(toUDate(date), status);
        const int32_t value = calendar->get(which, status);
        // ICU calls do nothing once the status holds a failure, so one check covers both calls
        // above.
        if (U_FAILURE(status))
            return std::nullopt;
        return value;
    }

    // Gives every formatter the Gregorian calendar in this zone, whatever the locale's own
    // calendar would be.
    void adopt(icu::DateFormat &format)
    {
        // The formatter takes its own copies, so a later `setTime` in `field` does not disturb it.
        format.setCalendar(*calendar);
        format.setTimeZone(*zone);
    }
};

ListCalendar::ListCalendar(const QString &localeName, const QByteArray &timeZoneID)
    : formatters(std::make_shared<Formatters>())
{
    auto &f = *formatters;
    f.locale = icu::Locale(localeName.toUtf8().constData());
    // An ID that ICU does not know gives a zone that behaves like GMT, not null.
    f.zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZoneID.constData())));
    UErrorCode status = U_ZERO_ERROR;
    f.calendar = std::make_unique<icu::GregorianCalendar>(*f.zone, f.locale, status);
    if (U_FAILURE(status))
        f.calendar.reset();
    // A failure left over from the calendar would make the next ICU call fail as well.
    status = U_ZERO_ERROR;
    f.patterns.reset(icu::DateTimePatternGenerator::createInstance(f.locale, status));
    if (U_FAILURE(status))
        f.patterns.reset();
    f.timeFormat.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, f.locale));
    if (f.timeFormat && f.calendar)
        f.adopt(*f.timeFormat);
}

ListCalendar ListCalendar::current()
{
    // The zone is read once here, so a later change of the system's zone needs a new object.
    return ListCalendar(QLocale().name(), QTimeZone::systemTimeZoneId());
}

std::optional<int> ListCalendar::daysBetween(const QDateTime &from, const QDateTime &to) const
{
    // Julian day numbers count calendar days in the zone, so a day that is 23 or 25 hours long
    // (a clock change) still counts as one.
    const auto first = formatters->field(from, UCAL_JULIAN_DAY);
    const auto second = formatters->field(to, UCAL_JULIAN_DAY);
    if (!first || !second)
        return std::nullopt;
    // From Monday 23:30 to Tuesday 00:10 is 1, though only 40 minutes pass. The result is negative
    // when `to` falls on an earlier day.
    return *second - *first;
}

bool ListCalendar::isSameYear(const QDateTime &a, const QDateTime &b) const
{
    // The extended year runs on through the eras, so the era needs no comparison of its own.
    const auto first = formatters->field(a, UCAL_EXTENDED_YEAR);
    const auto second = formatters->field(b, UCAL_EXTENDED_YEAR);
    return first && second && *first == *second;
}

QString ListCalendar::format(const QDateTime &date, const QString &skeleton) const
{
    auto &f = *formatters;
    if (!date.isValid() || !f.patterns || !f.calendar)
        return {};
    // A new skeleton adds a null entry, filled below. After a failure it stays null, and the next
    // call tries again.
    auto &format = f.bySkeleton[skeleton];
    if (!format) {
        UErrorCode status = U_ZERO_ERROR;
        // A skeleton names only the fields wanted; the generator picks order and punctuation for
        // the locale. In English "MMMMy" becomes "MMMM y", as in "March 2024".
        const icu::UnicodeString pattern = f.patterns->getBestPattern(toICU(skeleton), status);
        if (U_FAILURE(status))
            return {};
        format = std::make_shared<icu::SimpleDateFormat>(pattern, f.locale, status);
        if (U_FAILURE(status)) {
            format.reset();
            return {};
        }
        f.adopt(*format);
    }
    icu::UnicodeString out;
    format->format(toUDate(date), out);
    return fromICU(out);
}

QString ListCalendar::shortTime(const QDateTime &date) const
{
    if (!date.isValid() || !formatters->timeFormat)
        return {};
    icu::UnicodeString out;
    formatters->timeFormat->format(toUDate(date), out);
    return fromICU(out);
}

QString ListCalendar::upper(const QString &text) const
{
    icu::UnicodeString value = toICU(text);
    // Case follows the locale: in Turkish "i" becomes a dotted capital. The text can also grow, as
    // "ß" becomes "SS".
    value.toUpper(formatters->locale);
    return fromICU(value);
}

} // namespace solvane
