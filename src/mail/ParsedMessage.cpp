#include "mail/ParsedMessage.h"

#include "mail/MIMEWalk.h"

#include <QHash>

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

// Replaces whole "cid:" references to images by data URIs, in one pass so that inserted
// data is never searched again. One image referenced many times would multiply the HTML, so
// the inserted data is bounded by `budget` characters; references past it stay as they are.
QString inlineImages(const QString &html, const QList<ParsedMessage::Attachment> &attachments, qint64 budget,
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
        return html;

    QHash<qsizetype, QByteArray> encoded;
    QString result;
    qsizetype copied = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = html.indexOf(u"cid:", from);
        if (at < 0)
            break;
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
        from = at + 4;
        if (match < 0)
            continue;
        const ParsedMessage::Attachment &image = attachments[match];
        auto it = encoded.find(match);
        if (it == encoded.end())
            it = encoded.insert(match, image.data.toBase64());
        const qint64 cost = 13 + image.mimeType.size() + it->size();
        if (cost > budget)
            continue;
        budget -= cost;
        if (result.isNull())
            result.reserve(html.size() + it->size() + 64);
        result += QStringView(html).sliced(copied, at - copied);
        result += u"data:";
        result += image.mimeType;
        result += u";base64,";
        result += QLatin1StringView(*it);
        copied = end;
        from = end;
        inlined.insert(*image.contentID);
    }
    if (result.isNull())
        return html;
    result += QStringView(html).sliced(copied);
    return result;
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
        html = inlineImages(*html, attachments, 2 * qint64(data.size()), inlinedContentIDs);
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
