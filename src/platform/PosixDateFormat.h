#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace solvane {

// A fixed date pattern read and written in the POSIX locale (English month and day names,
// Gregorian calendar), whatever the user's locale: the form mail headers and IMAP dates use.
// One instance is made per pattern and shared; it may be used from any thread at once (each
// thread works on its own copy of the underlying formatter, made on that thread's first use).
class PosixDateFormat
{
public:
    // Strict reading refuses dates that do not exist ("31 Feb", "25:00"); lenient reading
    // rolls them over, and also takes a one-digit day under "dd" where a field follows.
    enum class Reading { strict, lenient };

    explicit PosixDateFormat(const QString &pattern, Reading reading = Reading::strict);
    ~PosixDateFormat();
    PosixDateFormat(const PosixDateFormat &) = delete;
    PosixDateFormat &operator=(const PosixDateFormat &) = delete;

    QString pattern() const { return patternText; }

    // The date when the whole text reads under the pattern; the zone comes from the text.
    std::optional<QDateTime> parse(QStringView text) const;
    // The date written in the system's current time zone, with that zone's offset.
    QString format(const QDateTime &date) const;

private:
    icu::SimpleDateFormat &local() const;

    QString patternText;
    std::unique_ptr<icu::SimpleDateFormat> prototype;
};

} // namespace solvane
