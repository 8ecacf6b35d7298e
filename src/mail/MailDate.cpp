#include "mail/MailDate.h"

#include <QRegularExpression>

namespace solvane {

const PosixDateFormat &imapDateFormatter()
{
    // INTERNALDATE pads a one-digit day with a space; once trimmed, the day has one digit,
    // which the strict reader refuses under "dd".
    static const PosixDateFormat formatter(QStringLiteral("dd-MMM-yyyy HH:mm:ss Z"), PosixDateFormat::Reading::lenient);
    return formatter;
}

const PosixDateFormat &outgoingDateFormatter()
{
    static const PosixDateFormat formatter(QStringLiteral("EEE, dd MMM yyyy HH:mm:ss Z"));
    return formatter;
}

// Header dates are read strictly, so "31 Feb" or "25:00" give no date rather than another one.
const QList<const PosixDateFormat *> &headerDateFormatters()
{
    static const PosixDateFormat formats[] = {
        PosixDateFormat(QStringLiteral("EEE, d MMM yyyy HH:mm:ss Z")),
        PosixDateFormat(QStringLiteral("d MMM yyyy HH:mm:ss Z")),
        PosixDateFormat(QStringLiteral("EEE, d MMM yyyy HH:mm Z")),
        PosixDateFormat(QStringLiteral("d MMM yyyy HH:mm Z")),
        PosixDateFormat(QStringLiteral("EEE, d MMM yy HH:mm:ss Z")),
        PosixDateFormat(QStringLiteral("EEE, d MMM yyyy HH:mm:ss zzz")),
        PosixDateFormat(QStringLiteral("d MMM yyyy HH:mm:ss zzz")),
    };
    static const QList<const PosixDateFormat *> list = [] {
        QList<const PosixDateFormat *> all;
        for (const PosixDateFormat &format : formats)
            all.append(&format);
        return all;
    }();
    return list;
}

std::optional<QDateTime> parseMailDate(const QString &text)
{
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"), QRegularExpression::UseUnicodePropertiesOption);
    // Parenthesised comments ("+0100 (CET)") go first. Scanned by hand: a pattern search for
    // them would retry from every "(" of a long unclosed header, which is quadratic.
    QString cleaned;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'(', from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u')', open + 1);
        if (close < 0)
            break;
        cleaned += QStringView(text).sliced(from, open - from);
        from = close + 1;
    }
    cleaned += QStringView(text).sliced(from);
    cleaned.replace(spaces, QStringLiteral(" "));
    const QString input = cleaned.trimmed();
    for (const PosixDateFormat *format : headerDateFormatters()) {
        const std::optional<QDateTime> date = format->parse(input);
        if (!date)
            continue;
        // A four-digit-year form also reads "25" as the year 25; such a date belongs to the
        // two-digit-year form further down, so it is not taken here.
        if (format->pattern().contains(u"yyyy") && date->date().year() < 100)
            continue;
        return date;
    }
    return std::nullopt;
}

} // namespace solvane
