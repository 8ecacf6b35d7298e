#include "mail/ParsedMessage.h"

#include "mail/MIMEWalk.h"

#include <QHash>

#include <cstring>

namespace solvane {

namespace {

QString joined(QList<QString> &parts, QStringView separator)
{
    if (parts.size() == 1)
        return std::move(parts.front());
    qsizetype total = 0;
    for (const QString &part : parts)
        total += part.size() + separator.size();
    QString result;
    result.reserve(total);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += parts[i];
        parts[i] = QString(); // release each part once copied: the peak stays near one copy
    }
    return result;
}

// Writes the standard base64 text of `data` as characters; returns the new end.
QChar *writeBase64(QChar *out, const QByteArray &data)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const uchar *in = reinterpret_cast<const uchar *>(data.constData());
    qsizetype left = data.size();
    for (; left >= 3; left -= 3, in += 3) {
        const quint32 v = quint32(in[0]) << 16 | quint32(in[1]) << 8 | in[2];
        *out++ = QLatin1Char(alphabet[v >> 18]);
        *out++ = QLatin1Char(alphabet[v >> 12 & 63]);
        *out++ = QLatin1Char(alphabet[v >> 6 & 63]);
        *out++ = QLatin1Char(alphabet[v & 63]);
    }
    if (left > 0) {
        const quint32 v = quint32(in[0]) << 16 | (left == 2 ? quint32(in[1]) << 8 : 0);
        *out++ = QLatin1Char(alphabet[v >> 18]);
        *out++ = QLatin1Char(alphabet[v >> 12 & 63]);
        *out++ = left == 2 ? QLatin1Char(alphabet[v >> 6 & 63]) : QLatin1Char('=');
        *out++ = QLatin1Char('=');
    }
    return out;
}

qsizetype base64Length(qsizetype bytes)
{
    return (bytes + 2) / 3 * 4;
}

// Replaces whole "cid:" references to images by data URIs. The references are found in one
// pass over the original text, so inserted data is never searched again; the text is then
// widened in place from its end, so it does not exist twice. One image referenced many
// times would multiply the HTML, so the inserted characters are bounded by `budget`;
// references past it stay as they are.
void inlineImages(QString &html, const QList<ParsedMessage::Attachment> &attachments, qint64 budget,
                  QSet<QString> &inlined)
{
    QHash<QString, qsizetype> byID;  // the first image in list order wins, as it is found first
    QList<qsizetype> unusualIDs;     // IDs holding characters that end a reference
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const ParsedMessage::Attachment &a = attachments[i];
        if (!a.contentID || a.contentID->isEmpty() || !a.mimeType.startsWith(u"image/"))
            continue;
        const bool usual = std::all_of(a.contentID->begin(), a.contentID->end(), isContentIDCharacter);
        if (usual) {
            if (!byID.contains(*a.contentID))
                byID.insert(*a.contentID, i);
        } else {
            unusualIDs.append(i);
        }
    }
    if (byID.isEmpty() && unusualIDs.isEmpty())
        return;

    struct Replacement
    {
        qsizetype at, end, image;
    };
    QList<Replacement> replacements;
    qsizetype growth = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = html.indexOf(u"cid:", from);
        if (at < 0)
            break;
        from = at + 4;
        qsizetype end = at + 4;
        while (end < html.size() && isContentIDCharacter(html[end]))
            ++end;
        qsizetype match = byID.value(html.sliced(at + 4, end - at - 4), -1);
        if (match < 0) {
            for (qsizetype i : std::as_const(unusualIDs)) {
                if (findContentReference(QStringView(html).sliced(at), *attachments[i].contentID) == 0) {
                    match = i;
                    end = at + 4 + attachments[i].contentID->size();
                    break;
                }
            }
        }
        if (match < 0)
            continue;
        const ParsedMessage::Attachment &image = attachments[match];
        const qint64 length = 13 + image.mimeType.size() + base64Length(image.data.size());
        if (length > budget)
            continue;
        budget -= length;
        replacements.append({at, end, match});
        growth += length - (end - at);
        from = end;
        inlined.insert(*image.contentID);
    }
    if (replacements.isEmpty())
        return;

    qsizetype source = html.size();
    html.reserve(html.size() + growth); // exactly: a plain resize would round the capacity up
    html.resize(html.size() + growth);
    QChar *data = html.data();
    qsizetype target = html.size();
    for (qsizetype r = replacements.size() - 1; r >= 0; --r) {
        const Replacement &replacement = replacements[r];
        const qsizetype tail = source - replacement.end;
        target -= tail;
        std::memmove(data + target, data + replacement.end, size_t(tail) * sizeof(QChar));
        const ParsedMessage::Attachment &image = attachments[replacement.image];
        const qsizetype length = 13 + image.mimeType.size() + base64Length(image.data.size());
        target -= length;
        QChar *out = data + target;
        for (QChar c : u"data:")
            if (!c.isNull())
                *out++ = c;
        out = std::copy(image.mimeType.cbegin(), image.mimeType.cend(), out);
        for (QChar c : u";base64,")
            if (!c.isNull())
                *out++ = c;
        writeBase64(out, image.data);
        source = replacement.at;
    }
}

} // namespace

ParsedMessage::ParsedMessage(const QByteArray &data)
{
    QList<QString> htmlParts, textParts;
    parseMIMEEntity(data, htmlParts, textParts, attachments, 0);
    if (!htmlParts.isEmpty())
        html = joined(htmlParts, u"<br>");
    if (!textParts.isEmpty())
        text = joined(textParts, u"\n\n");
    if (html && html->contains(u"cid:"))
        // Enough for every image once, even one sent as raw bytes (its base64 is 4/3 of them).
        inlineImages(*html, attachments, qint64(data.size()) * 4 / 3 + 1024, inlinedContentIDs);
}

QList<ParsedMessage::Attachment> visibleAttachments(const std::optional<QString> &html,
                                                    const QList<ParsedMessage::Attachment> &attachments)
{
    // Every whole reference of the HTML, collected in one scan rather than one per attachment.
    QSet<QStringView> references;
    if (html) {
        qsizetype from = 0;
        while ((from = html->indexOf(u"cid:", from)) >= 0) {
            qsizetype end = from + 4;
            while (end < html->size() && isContentIDCharacter(html->at(end)))
                ++end;
            references.insert(QStringView(*html).sliced(from + 4, end - from - 4));
            from += 4;
        }
    }
    QList<ParsedMessage::Attachment> shown;
    for (const ParsedMessage::Attachment &a : attachments) {
        bool referenced = false;
        if (html && a.contentID) {
            const bool usual = std::all_of(a.contentID->begin(), a.contentID->end(), isContentIDCharacter);
            referenced = usual ? references.contains(QStringView(*a.contentID))
                               : findContentReference(*html, *a.contentID) >= 0;
        }
        if (!(a.isInline && referenced))
            shown.append(a);
    }
    return shown;
}

QList<ParsedMessage::Attachment> visibleAttachments(const ParsedMessage &message)
{
    QList<ParsedMessage::Attachment> shown;
    for (const ParsedMessage::Attachment &a : visibleAttachments(message.html, message.attachments))
        if (!(a.isInline && a.contentID && message.inlinedContentIDs.contains(*a.contentID)))
            shown.append(a);
    return shown;
}

} // namespace solvane
