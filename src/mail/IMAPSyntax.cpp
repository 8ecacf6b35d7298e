/*
 * Reads numbers and display text out of IMAP response lines, and writes values back in the form
 * commands need. The functions share no state, and the number readers return no value rather than
 * a wrapped or partial number.
 */
#include "mail/IMAPSyntax.h"

#include <limits>

namespace solvane {

std::optional<qint64> literalLength(const QByteArray &line)
{
    if (line.isEmpty() || line.back() != '}')
        return std::nullopt;
    const qsizetype open = line.lastIndexOf('{');
    if (open < 0)
        return std::nullopt;
    // The digits are the range from open + 1 up to end. For "{342+}" end moves from 5 to 4,
    // leaving indexes 1 to 3; "{+}" leaves an empty range and is refused below.
    qsizetype end = line.size() - 1;
    if (end > open + 1 && line[end - 1] == '+')
        --end;
    if (end == open + 1)
        return std::nullopt;
    qint64 count = 0;
    for (qsizetype i = open + 1; i < end; ++i) {
        const char c = line[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, because signed overflow would be undefined.
        if (count > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        count = count * 10 + digit;
    }
    return count;
}

static QString trimSpacesAndTabs(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b).toString();
}

QString taggedFailureText(const QString &rest)
{
    QString text = trimSpacesAndTabs(rest);
    // "[ALERT] Try later" becomes "Try later"; without a closing bracket the text is kept whole.
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close >= 0)
            text = trimSpacesAndTabs(QStringView(text).mid(close + 1));
    }
    if (text.isEmpty())
        return QStringLiteral("The server refused the request.");
    return text;
}

std::optional<quint32> responseCodeNumber(const QString &keyword, const QString &text)
{
    // The space ends the keyword, so a longer one that merely begins the same does not match.
    const QString needle = u'[' + keyword + u' ';
    const qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    qsizetype p = at + needle.size();
    const qsizetype start = p;
    // A run of numeric characters; non-ASCII numerals belong to the run but make it unreadable.
    while (p < text.size() && text[p].isDigit())
        ++p;
    if (p == start)
        return std::nullopt;
    quint64 n = 0;
    for (qsizetype i = start; i < p; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + quint64(c.unicode() - u'0');
        // Checked after each digit, so the 64-bit sum cannot wrap however long the run is.
        if (n > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(n);
}

QList<quint32> parseSearchResponses(const std::vector<IMAPResponse> &responses)
{
    QList<quint32> numbers;
    for (const IMAPResponse &r : responses) {
        if (r.size() < 2)
            continue;
        const std::optional<QString> word = r[1].stringValue();
        if (!word || word->toUpper() != QLatin1String("SEARCH"))
            continue;
        for (size_t i = 2; i < r.size(); ++i) {
            // Items that are not unsigned 32-bit numbers are skipped, and the rest still count.
            if (const std::optional<quint32> n = r[i].uint32Value())
                numbers.append(*n);
        }
    }
    return numbers;
}

QString uidSetString(const QList<quint32> &uids)
{
    QString out;
    for (quint32 uid : uids) {
        if (!out.isEmpty())
            out += u',';
        out += QString::number(uid);
    }
    return out;
}

QString imapQuoted(const QString &text)
{
    QString escaped = text;
    // Backslashes must be doubled first, or those added before quotes would be doubled too. The
    // text a"b becomes "a\"b".
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'"', QLatin1String("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace solvane
