#include "screens/mailbox/ReaderDocument.h"

#include <QRegularExpression>

#include <string_view>

namespace solvane {

namespace {

QString contentSecurityPolicy(bool remoteImagesAllowed)
{
    const QString remote = remoteImagesAllowed ? QStringLiteral(" https: http:") : QString();
    return QStringLiteral("default-src 'none'; img-src data:") + remote
        + QStringLiteral("; style-src 'unsafe-inline'") + remote
        + QStringLiteral("; font-src data:") + remote + QStringLiteral("; media-src data:");
}

// Without trimming a copy: a long message with a line break at its end would be copied whole.
bool isBlank(const QString &text)
{
    return QStringView(text).trimmed().isEmpty();
}

// Quotes are not escaped in the text (they are harmless between tags), but an address runs on
// over quotes, so inside a link they would close the href and let the message's text write
// attributes of its own (a fixed overlay covering the reader, for one). The target is therefore
// percent-encoded, quotes included, and the link's text gets entities for them.
QString linkTarget(const QString &address)
{
    // Existing escapes (%20) stay as written, so this is not QUrl's encoder, which would
    // encode their percent signs again.
    static const QByteArray kept = QByteArrayLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&()*+,;=%");
    QString out;
    for (const char byte : address.toUtf8()) {
        if (kept.contains(byte)) {
            out += QLatin1Char(byte);
        } else {
            out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString linkText(QString address)
{
    return address.replace(u'"', QStringLiteral("&quot;")).replace(u'\'', QStringLiteral("&#39;"));
}

} // namespace

QString linkifiedText(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));

    static const QRegularExpression address(
        QStringLiteral(R"((https?://[^\s<]+[^\s<.,;:!?)\]'"]))"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    out.reserve(escaped.size() + escaped.size() / 8);
    qsizetype at = 0;
    for (auto it = address.globalMatch(escaped); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(escaped).mid(at, match.capturedStart() - at);
        const QString link = match.captured(1);
        out += QStringLiteral("<a href=\"") + linkTarget(link) + QStringLiteral("\">") + linkText(link)
            + QStringLiteral("</a>");
        at = match.capturedEnd();
    }
    out += QStringView(escaped).mid(at);
    return out;
}

QString readerDocument(const std::optional<QString> &html, const std::optional<QString> &text,
                       bool remoteImagesAllowed)
{
    const bool useHTML = html && !isBlank(*html);
    const QString plain = useHTML ? QString()
                                  : QStringLiteral("<div class=\"plain\">") + linkifiedText(text.value_or(QString()))
            + QStringLiteral("</div>");
    const QString &body = useHTML ? *html : plain;
    const QString paper = QStringLiteral("#F6F4EF");
    const QString ink = QStringLiteral("#151513");
    const QString head = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">\n"
                                        "<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + contentSecurityPolicy(remoteImagesAllowed)
        + QStringLiteral("\">\n<meta name=\"color-scheme\" content=\"light only\">\n"
                         "<style>\nhtml { background: ")
        + paper + QStringLiteral("; }\nbody { margin: 0; padding: 26px 32px 44px; color: ") + ink
        + QStringLiteral("; background: ") + paper
        + QStringLiteral(";\n       font: 14.5px/1.6 -apple-system, BlinkMacSystemFont, "
                         "\"Helvetica Neue\", sans-serif;\n"
                         "       -webkit-font-smoothing: antialiased; overflow-wrap: anywhere; }\n"
                         "img { max-width: 100%; height: auto; }\n"
                         "table { max-width: 100%; }\n"
                         "a { color: ")
        + ink
        + QStringLiteral("; text-decoration-color: rgba(21,21,19,.35); text-underline-offset: "
                         "2px; }\n"
                         "blockquote { margin: 0 0 0 2px; padding-left: 12px; border-left: 2px "
                         "solid rgba(21,21,19,.14); color: #6E6C66; }\n"
                         ".plain { white-space: pre-wrap; }\n"
                         "::selection { background: rgba(21,21,19,.14); }\n"
                         "</style></head><body>");
    static const QString tail = QStringLiteral("</body></html>");
    // One string of the final size, so a long body is copied once.
    QString document;
    document.reserve(head.size() + body.size() + tail.size());
    document.append(head).append(body).append(tail);
    return document;
}

bool hasRemoteImages(const std::optional<QString> &html)
{
    if (!html)
        return false;
    // The fragments are searched in the lower-cased HTML, but without lower-casing a copy of
    // it, which for a long message cost more than all the rest of opening it. Every fragment
    // holds an "=" or a "(", which nothing lower-cases to, so the search jumps from one of
    // those to the next and compares the characters around it by their lower case: the same
    // test, since no character that lower-cases to more than one lower-cases to a letter of
    // the fragments.
    static constexpr std::string_view fragments[] = {
        "src=\"http", "src='http", "url(http", "url('http", "url(\"http", "background=\"http",
    };
    const QStringView text(*html);
    const auto matchesAt = [text](qsizetype start, std::string_view fragment) {
        if (start < 0 || text.size() - start < qsizetype(fragment.size()))
            return false;
        for (std::size_t i = 0; i < fragment.size(); ++i) {
            const QChar c = text[start + qsizetype(i)];
            const char16_t lower = c.unicode() < 0x80 ? (c.unicode() >= 'A' && c.unicode() <= 'Z' ? c.unicode() + 32 : c.unicode())
                                                      : c.toLower().unicode();
            if (lower != char16_t(fragment[i]))
                return false;
        }
        return true;
    };
    for (const char anchor : {'=', '('}) {
        for (qsizetype at = text.indexOf(QLatin1Char(anchor)); at >= 0; at = text.indexOf(QLatin1Char(anchor), at + 1)) {
            for (const std::string_view fragment : fragments) {
                const std::size_t offset = fragment.find(anchor);
                if (offset != std::string_view::npos && matchesAt(at - qsizetype(offset), fragment))
                    return true;
            }
        }
    }
    return false;
}

} // namespace solvane
