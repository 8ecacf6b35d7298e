#include "model/UnsubscribeMethod.h"

#include <QStringList>
#include <QUrlQuery>

namespace solvane {
namespace {

// RFC 2369 puts every target in angle brackets; some senders list bare targets separated by
// commas instead, which are read only when no bracketed target exists.
QStringList candidates(const QString &value)
{
    QStringList found;
    qsizetype from = 0;
    qsizetype open;
    while ((open = value.indexOf(u'<', from)) >= 0) {
        const qsizetype close = value.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        found << value.mid(open + 1, close - open - 1);
        from = close + 1;
    }
    if (found.isEmpty())
        found = value.split(u',', Qt::SkipEmptyParts);
    return found;
}

QString trimmedOfSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// The first query item of that name (any letter case), decoded; the fallback when it is
// missing or empty.
QString queryValue(const QUrlQuery &query, QStringView name, const QString &fallback)
{
    const auto items = query.queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items) {
        if (key.toLower() == name)
            return value.isEmpty() ? fallback : value;
    }
    return fallback;
}

std::optional<UnsubscribeMethod::Mailto> readMailto(const QString &candidate)
{
    const QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString address = trimmedOfSpacesAndTabs(url.path(QUrl::FullyDecoded));
    if (!address.contains(u'@'))
        return std::nullopt;
    const QUrlQuery query(url);
    const QString standard = QStringLiteral("unsubscribe");
    return UnsubscribeMethod::Mailto{address, queryValue(query, u"subject", standard),
                                     queryValue(query, u"body", standard)};
}

} // namespace

std::optional<UnsubscribeMethod> UnsubscribeMethod::fromHeader(const std::optional<QString> &header, bool oneClick)
{
    if (!header)
        return std::nullopt;
    UnsubscribeMethod method;
    for (const QString &raw : candidates(*header)) {
        // Once both kinds of target are found nothing later can change the result.
        if (method.mailto && method.webURL)
            break;
        const QString candidate = raw.trimmed();
        const QString lower = candidate.toLower();
        if (lower.startsWith(u"mailto:")) {
            if (!method.mailto)
                method.mailto = readMailto(candidate);
        } else if (lower.startsWith(u"https://") || lower.startsWith(u"http://")) {
            if (method.webURL)
                continue;
            const QUrl url(candidate, QUrl::StrictMode);
            if (!url.isValid())
                continue;
            method.webURL = url;
            // RFC 8058 allows the one-click POST over https only.
            if (oneClick && lower.startsWith(u"https://"))
                method.oneClickURL = url;
        }
    }
    if (!method.oneClickURL && !method.mailto && !method.webURL)
        return std::nullopt;
    return method;
}

} // namespace solvane
