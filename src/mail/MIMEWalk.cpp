/*
 * Walks the tree of MIME entities in a message and sorts the leaves into HTML bodies, plain text
 * bodies and attachments. parseMIMEEntity starts walk, which reads an entity's headers and either
 * stores its decoded body or recurses, through walkMultipart for multiparts and directly for
 * enclosed messages. One entity counter is passed by reference through the whole recursion, so the
 * part limit covers the entire tree and not each level. Parts travel as views into the parent's
 * bytes, so these must stay alive until the walk returns. findContentReference separately locates
 * references to a content ID in HTML.
 */
#include "mail/MIMEWalk.h"

#include "mail/MIMEDecoding.h"
#include "mail/MIMEHeaders.h"

#include <cstring>

namespace solvane {

namespace {

struct WalkState
{
    int entities = 0;
};

// Holds references, so whoever builds one chooses where results go: the caller's lists, or
// temporary ones while alternatives are compared.
struct Lists
{
    QList<QString> &html;
    QList<QString> &text;
    QList<ParsedMessage::Attachment> &attachments;
};

// What the walk needs of an entity's header block. The block itself, its header list and
// parameter maps are released before any child is walked, so deep nesting holds only these.
struct EntityHeaders
{
    QString mediaType;
    QString disposition;
    QString boundary;
    bool hasBoundary = false;
    QString filename;
    std::optional<QString> charset;
    std::optional<QString> transferEncoding;
    std::optional<QString> contentID;
};

EntityHeaders readEntityHeaders(QByteArrayView headerBytes)
{
    const HeaderList headers = parseHeaders(headerBytes);
    const HeaderParameters type = parseHeaderParameters(headerValue(u"content-type", headers));
    const HeaderParameters disposition = parseHeaderParameters(headerValue(u"content-disposition", headers));
    EntityHeaders entity;
    // A missing or empty Content-Type means plain text, so a bare message without MIME headers
    // still yields a text body.
    entity.mediaType = type.value.isEmpty() ? QStringLiteral("text/plain") : type.value;
    entity.disposition = disposition.value;
    const auto boundary = type.parameters.constFind(QStringLiteral("boundary"));
    // Presence is kept apart from the value because without the parameter walk does not split a
    // multipart and stores it whole.
    entity.hasBoundary = boundary != type.parameters.constEnd();
    if (entity.hasBoundary)
        entity.boundary = *boundary;
    // An empty file name is no file name: it neither makes a text part an attachment nor
    // names one.
    entity.filename = disposition.parameters.value(QStringLiteral("filename"));
    if (entity.filename.isEmpty())
        entity.filename = type.parameters.value(QStringLiteral("name"));
    const auto charset = type.parameters.constFind(QStringLiteral("charset"));
    if (charset != type.parameters.constEnd())
        entity.charset = *charset;
    entity.transferEncoding = headerValue(u"content-transfer-encoding", headers);
    if (const std::optional<QString> header = headerValue(u"content-id", headers)) {
        // The angle brackets are removed so that the ID can be compared with a "cid:" reference,
        // which is written without them.
        QStringView id = trimmedHorizontal(*header);
        if (id.size() >= 2 && id.front() == u'<' && id.back() == u'>')
            id = id.sliced(1, id.size() - 2);
        entity.contentID = id.toString();
    }
    return entity;
}

void appendAttachment(Lists &lists, const QString &mimeType, const QString &disposition, const QString &filename,
                      const std::optional<QString> &contentID, QByteArray data)
{
    ParsedMessage::Attachment attachment;
    attachment.id = QUuid::createUuid();
    attachment.mimeType = mimeType;
    attachment.filename = filename.isEmpty() ? defaultAttachmentName(mimeType) : filename;
    attachment.data = std::move(data);
    attachment.contentID = contentID;
    // An image with a Content-ID and no disposition counts as inline, since HTML may refer to it;
    // an explicit "attachment" overrides that.
    attachment.isInline = disposition == u"inline" || (contentID && disposition != u"attachment");
    lists.attachments.append(std::move(attachment));
}

void walk(QByteArrayView entity, Lists &lists, int depth, WalkState &state);

void walkMultipart(QByteArrayView body, const QString &mediaType, const QString &boundary, Lists &lists, int depth,
                   WalkState &state)
{
    // One part more than the budget: when the body has more, that last entry is the unsplit
    // rest, which the budget check below keeps whole.
    const QList<QByteArrayView> parts = splitMultipart(body, boundary, mimeMaxParts - state.entities + 1);
    const bool alternative = mediaType == u"multipart/alternative";
    // For alternatives these collect the winners until the loop ends. kept refers to the same
    // lists, so an attachment added through it follows those already gathered.
    QList<QString> keptHtml, keptText;
    QList<ParsedMessage::Attachment> keptAttachments;
    Lists kept{keptHtml, keptText, keptAttachments};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (state.entities >= mimeMaxParts) {
            // Out of budget: what is left of this multipart stays together, unread.
            const char *begin = parts[i].data();
            // All parts are views into one body, so the range from this part to the end of the
            // last one is contiguous and includes the delimiters between them. Nested parts can
            // use up the budget early, leaving several entries to join.
            const char *end = parts.back().data() + parts.back().size();
            appendAttachment(alternative ? kept : lists, mediaType, QString(), QString(), std::nullopt,
                             QByteArrayView(begin, end - begin).toByteArray());
            break;
        }
        if (!alternative) {
            walk(parts[i], lists, depth + 1, state);
            continue;
        }
        QList<QString> html, text;
        QList<ParsedMessage::Attachment> attachments;
        Lists fresh{html, text, attachments};
        walk(parts[i], fresh, depth + 1, state);
        // A later alternative replaces an earlier one per kind, and only if it produced something.
        // Plain text followed by HTML therefore keeps both, while a second HTML version displaces
        // the first.
        if (!html.isEmpty())
            keptHtml = std::move(html);
        if (!text.isEmpty())
            keptText = std::move(text);
        // Attachments are gathered from every alternative walked, so a file is not lost when the
        // text beside it is replaced.
        keptAttachments.append(std::move(attachments));
    }
    if (alternative) {
        lists.html.append(std::move(keptHtml));
        lists.text.append(std::move(keptText));
        lists.attachments.append(std::move(keptAttachments));
    }
}

void walk(QByteArrayView entity, Lists &lists, int depth, WalkState &state)
{
    // Counted before the limits are tested, so containers use up the budget as well as leaves.
    ++state.entities;
    const auto [headerBytes, body] = splitHeaderAndBody(entity);
    const EntityHeaders headers = readEntityHeaders(headerBytes);
    const QString &mediaType = headers.mediaType;
    const bool withinBounds = depth < mimeMaxDepth && state.entities < mimeMaxParts;

    // Tested before the disposition, so a multipart marked as an attachment is still split. One
    // without a boundary or beyond the limits falls through and is stored whole.
    if (mediaType.startsWith(u"multipart/") && headers.hasBoundary && withinBounds) {
        walkMultipart(body, mediaType, headers.boundary, lists, depth, state);
        return;
    }
    const std::optional<QString> &encoding = headers.transferEncoding;
    // HTML becomes a body even when it has a file name, whereas named plain text is treated as a
    // file.
    if (headers.disposition != u"attachment") {
        if (mediaType == u"text/html") {
            lists.html.append(decodeTransferredText(body, encoding, headers.charset));
            return;
        }
        if (mediaType == u"text/plain" && headers.filename.isEmpty()) {
            lists.text.append(decodeTransferredText(body, encoding, headers.charset));
            return;
        }
        if (mediaType == u"message/rfc822" && withinBounds) {
            // Enclosed messages are nearly always 7bit or 8bit: read them in place.
            const QByteArray decoded = isIdentityTransfer(encoding) ? QByteArray() : decodeTransferEncoding(body, encoding);
            walk(isIdentityTransfer(encoding) ? body : QByteArrayView(decoded), lists, depth + 1, state);
            return;
        }
    }
    appendAttachment(lists, mediaType, headers.disposition, headers.filename, headers.contentID,
                     decodeTransferEncoding(body, encoding));
}

} // namespace

void parseMIMEEntity(QByteArrayView entity, QList<QString> &htmlParts, QList<QString> &textParts,
                     QList<ParsedMessage::Attachment> &attachments, int depth)
{
    // The lists are extended, not cleared, and each call starts with a fresh entity budget.
    Lists lists{htmlParts, textParts, attachments};
    WalkState state;
    walk(entity, lists, depth, state);
}

QList<QByteArrayView> splitMultipart(QByteArrayView body, const QString &boundary, qsizetype maxParts)
{
    const QByteArray delimiter = "--" + boundary.toUtf8();
    const qsizetype size = body.size();
    const qsizetype length = delimiter.size();
    QList<QByteArrayView> parts;
    qsizetype partStart = -1;
    qsizetype from = 0;
    // A body shorter than the delimiter makes the bound negative, so the loop is skipped and the
    // list stays empty.
    while (from <= size - length) {
        const void *hit = memmem(body.data() + from, size_t(size - from), delimiter.constData(), size_t(length));
        if (!hit)
            break;
        const qsizetype at = static_cast<const char *>(hit) - body.data();
        if (at > 0 && body[at - 1] != '\n') {
            from = at + length; // inside a line: not a delimiter
            continue;
        }
        // The line break before a delimiter belongs to the delimiter. With boundary b,
        // "--b\r\nX\r\n--b--" has a part starting at 5 and the next delimiter at 8; dropping both
        // break bytes leaves "X". The comparisons with partStart keep an empty part from getting a
        // negative length.
        if (partStart >= 0) {
            qsizetype end = at;
            if (end > partStart && body[end - 1] == '\n')
                --end;
            if (end > partStart && body[end - 1] == '\r')
                --end;
            parts.append(body.sliced(partStart, end - partStart));
        }
        if (at + length + 2 <= size && body[at + length] == '-' && body[at + length + 1] == '-')
            return parts; // closing delimiter; the epilogue is not read
        // The rest of the delimiter line is skipped. Without a line feed the part would start at
        // the end of the body, and nothing is added for it.
        const qsizetype lineEnd = body.indexOf('\n', at + length);
        partStart = lineEnd < 0 ? size : lineEnd + 1;
        from = partStart;
        // One slot is left, so everything after this delimiter goes into it, later delimiters
        // included.
        if (maxParts > 0 && parts.size() == maxParts - 1) {
            if (partStart < size)
                parts.append(body.sliced(partStart));
            return parts;
        }
    }
    // A body cut off before its closing delimiter still yields its last part. Text before the
    // first delimiter is never returned, because partStart is still -1 there.
    if (partStart >= 0 && partStart < size)
        parts.append(body.sliced(partStart));
    return parts;
}

QString defaultAttachmentName(const QString &mimeType)
{
    // Exact comparison is enough for types coming from walk, which are already lower-cased.
    if (mimeType == u"text/calendar")
        return QStringLiteral("invite.ics");
    if (mimeType == u"image/png")
        return QStringLiteral("image.png");
    if (mimeType == u"image/jpeg")
        return QStringLiteral("image.jpg");
    if (mimeType == u"application/pdf")
        return QStringLiteral("document.pdf");
    return QStringLiteral("attachment");
}

bool isContentIDCharacter(QChar c)
{
    // The characters of a Content-ID (RFC 5322 atext, '.' and '@'), less the quote and the
    // ampersand, which in HTML end an attribute value or start an entity.
    if (c.unicode() >= 0x80)
        return false;
    const char a = char(c.unicode());
    return (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9')
           || (a != 0 && std::strchr("!#$%*+-./=?@^_`{|}~", a) != nullptr);
}

qsizetype findContentReference(QStringView html, QStringView contentID, qsizetype from)
{
    while (true) {
        const qsizetype at = html.indexOf(u"cid:", from);
        if (at < 0)
            return -1;
        const qsizetype end = at + 4 + contentID.size();
        // startsWith is tested first and guarantees that end is within the text before html[end]
        // is read. Searching "cid:img10 cid:img1" for img1 rejects position 0, where a 0 follows,
        // and returns 10, where the text ends.
        if (html.sliced(at + 4).startsWith(contentID) && (end == html.size() || !isContentIDCharacter(html[end])))
            return at;
        from = at + 4;
    }
}

} // namespace solvane
