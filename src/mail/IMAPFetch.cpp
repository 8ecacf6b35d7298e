#include "mail/IMAPFetch.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>
#include <memory>

namespace solvane {

std::optional<QDateTime> parseInternalDate(const QString &text)
{
    // ICU formatters are not safe to share between threads; each account works on its own.
    thread_local std::unique_ptr<icu::SimpleDateFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        // "d", not "dd": INTERNALDATE pads a one-digit day with a space, which the caller trims,
        // and strict parsing of "dd" would then refuse the day.
        auto f = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString("d-MMM-yyyy HH:mm:ss Z"),
                                                         icu::Locale("en_US_POSIX"), status);
        if (U_FAILURE(status))
            return std::unique_ptr<icu::SimpleDateFormat>();
        f->setLenient(false);
        return f;
    }();
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    icu::ParsePosition position(0);
    const UDate date = format->parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
}

static QString trimSpacesAndTabs(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

std::optional<IMAPFetch> IMAPFetch::fromResponse(const IMAPResponse &response)
{
    if (response.size() < 4 || response[0].stringValue() != QStringLiteral("*"))
        return std::nullopt;
    const std::optional<QString> word = response[2].stringValue();
    if (!word || word->toUpper() != QLatin1String("FETCH"))
        return std::nullopt;
    bool isNumber = false;
    const qint64 sequence = response[1].stringValue().value_or(QString()).toLongLong(&isNumber);
    if (!isNumber || response[3].kind != IMAPValue::Kind::list)
        return std::nullopt;

    IMAPFetch fetch;
    fetch.sequence = sequence;
    const IMAPValue::List &items = response[3].items;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        const QString key = items[i].stringValue().value_or(QString()).toUpper();
        const IMAPValue &value = items[i + 1];
        if (key.isEmpty())
            continue;
        if (key == QLatin1String("UID")) {
            fetch.uid = value.uint32Value().value_or(0);
        } else if (key == QLatin1String("FLAGS")) {
            fetch.flags.clear();
            if (value.kind == IMAPValue::Kind::list) {
                for (const IMAPValue &flag : value.items) {
                    if (const std::optional<QString> text = flag.stringValue())
                        fetch.flags.insert(text->toLower());
                }
            }
        } else if (key == QLatin1String("INTERNALDATE")) {
            const std::optional<QString> text = value.stringValue();
            fetch.internalDate = text ? parseInternalDate(trimSpacesAndTabs(*text)) : std::nullopt;
        } else if (key == QLatin1String("RFC822.SIZE")) {
            fetch.size = value.stringValue().value_or(QString()).toLongLong();
        } else if (key.startsWith(QLatin1String("BODY[HEADER"))) {
            fetch.header = value.byteValue();
        } else if (key.startsWith(QLatin1String("BODY[]")) || key == QLatin1String("RFC822")) {
            fetch.body = value.byteValue();
        }
    }
    return fetch;
}

} // namespace solvane
