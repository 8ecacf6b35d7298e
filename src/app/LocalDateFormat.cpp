/*
 * Turns a QDateTime into text through an ICU formatter that is built anew for each call from Qt's
 * default locale and the system time zone.
 */
#include "app/LocalDateFormat.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace solvane {

QString localDateTime(const QDateTime &date, DateStyle style)
{
    const icu::DateFormat::EStyle dateStyle =
        style == DateStyle::long_ ? icu::DateFormat::kLong : icu::DateFormat::kMedium;
    const QByteArray localeName = QLocale().name().toUtf8();
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        dateStyle, icu::DateFormat::kShort, icu::Locale(localeName.constData())));
    if (!format) // no ICU data for the locale: Qt's own short form keeps the text readable
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The formatter takes ownership of the zone, so nothing here deletes it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zone.constData(), int32_t(zone.size())))));
    icu::UnicodeString text;
    format->format(UDate(date.toMSecsSinceEpoch()), text);
    // Both string types hold UTF-16, so the units are copied as they are, before the ICU string
    // goes out of scope.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace solvane
