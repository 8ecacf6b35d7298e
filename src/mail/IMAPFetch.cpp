#include "mail/IMAPFetch.h"

#include "platform/PosixDateFormat.h"

namespace solvane {

namespace {

// The form servers send ("7-Jul-2024 02:44:25 -0700", RFC 3501 date-time), read by hand: the
// ICU formatter costs about 16 µs a date, which made it most of the time of a 150-message
// header fetch. Anything this does not take goes to the general date reader.
std::optional<QDateTime> parseFixedInternalDate(QStringView t)
{
    static constexpr const char16_t *months[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                 u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    auto digits = [&](qsizetype at, int count, int &value) {
        if (at + count > t.size())
            return false;
        value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = t[at + i];
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, offH = 0, offM = 0;
    const qsizetype d = t.size() > 1 && t[1] == u'-' ? 1 : 2;  // one- or two-digit day
    if (t.size() != d + 24 || !digits(0, int(d), day) || t[d] != u'-' || t[d + 4] != u'-')
        return std::nullopt;
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (t.mid(d + 1, 3) == QStringView(months[m]))
            month = m + 1;
    }
    const qsizetype y = d + 5;
    if (month == 0 || !digits(y, 4, year) || t[y + 4] != u' ' || !digits(y + 5, 2, hour) || t[y + 7] != u':'
        || !digits(y + 8, 2, minute) || t[y + 10] != u':' || !digits(y + 11, 2, second) || t[y + 13] != u' '
        || (t[y + 14] != u'+' && t[y + 14] != u'-') || !digits(y + 15, 2, offH) || !digits(y + 17, 2, offM))
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59 || offM > 59)
        return std::nullopt;
    const int offset = (offH * 3600 + offM * 60) * (t[y + 14] == u'-' ? -1 : 1);
    return QDateTime(date, QTime(hour, minute, second), Qt::UTC).addSecs(-offset);
}

} // namespace

std::optional<QDateTime> parseInternalDate(const QString &text)
{
    if (std::optional<QDateTime> fixed = parseFixedInternalDate(text))
        return fixed;
    // "d", not "dd": INTERNALDATE pads a one-digit day with a space, which the caller trims,
    // and strict reading of "dd" would then refuse the day.
    static const PosixDateFormat format(QStringLiteral("d-MMM-yyyy HH:mm:ss Z"));
    return format.parse(text);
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

std::optional<qint64> IMAPFetch::sequenceOf(const IMAPResponse &response)
{
    if (response.size() < 4 || response[0].stringValue() != QStringLiteral("*"))
        return std::nullopt;
    const std::optional<QString> word = response[2].stringValue();
    if (!word || word->compare(QLatin1String("FETCH"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool isNumber = false;
    const qint64 sequence = response[1].stringValue().value_or(QString()).toLongLong(&isNumber);
    if (!isNumber || response[3].kind != IMAPValue::Kind::list)
        return std::nullopt;
    return sequence;
}

std::optional<IMAPFetch> IMAPFetch::fromResponse(const IMAPResponse &response)
{
    const std::optional<qint64> sequence = sequenceOf(response);
    if (!sequence)
        return std::nullopt;

    IMAPFetch fetch;
    fetch.sequence = *sequence;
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
