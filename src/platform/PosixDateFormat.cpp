#include "platform/PosixDateFormat.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <unordered_map>

namespace solvane {

namespace {

icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

} // namespace

PosixDateFormat::PosixDateFormat(const QString &pattern, Reading reading) : patternText(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    prototype = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icu::Locale("en_US_POSIX"),
                                                        status);
    if (U_FAILURE(status))
        prototype.reset();
    else
        prototype->setLenient(reading == Reading::lenient);
}

PosixDateFormat::~PosixDateFormat() = default;

icu::SimpleDateFormat &PosixDateFormat::local() const
{
    // ICU formatters keep a mutable calendar, so concurrent parses on one object race.
    // Each thread clones the shared prototype once and keeps its clone.
    thread_local std::unordered_map<const PosixDateFormat *, std::unique_ptr<icu::SimpleDateFormat>> clones;
    auto &slot = clones[this];
    if (!slot)
        slot.reset(prototype->clone());
    return *slot;
}

std::optional<QDateTime> PosixDateFormat::parse(QStringView text) const
{
    if (!prototype || text.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate date = local().parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    // ICU reads any number of year digits ("4-Mar-20250"). A date outside years 1 to 9999 is
    // no real date, and the cache could not store it: one such message would make its whole
    // folder list unreadable at the next start.
    const QDateTime result = QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
    const int year = result.date().year();
    if (year < 1 || year > 9999)
        return std::nullopt;
    return result;
}

QString PosixDateFormat::format(const QDateTime &date) const
{
    if (!prototype || !date.isValid())
        return {};
    icu::SimpleDateFormat &formatter = local();
    // Follow the system zone as it is now, not as it was when this thread's clone was made.
    formatter.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString out;
    formatter.format(UDate(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace solvane
