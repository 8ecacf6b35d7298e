/*
 * Turns the raw bytes of a mail entity into header fields, identifiers and parameters.
 * splitHeaderAndBody cuts the entity at its first blank line, and the header half goes to
 * parseHeaders, which unfolds it into a list that headerValue searches by exact lower-case name. A
 * structured value then goes through parseHeaderParameters, which splits it at semicolons and
 * hands names with asterisks to assemblePieces. The split results are views into the caller's
 * bytes and must not outlive them, while parsed headers and parameters own their text.
 */
#include "mail/MIMEHeaders.h"

#include "mail/MIMEDecoding.h"

#include <algorithm>
#include <cstring>

namespace solvane {

bool isHorizontalSpace(QChar c)
{
    // The category test also matches non-ASCII spaces such as the no-break space U+00A0.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isLineBreakOrSpace(QChar c)
{
    return isHorizontalSpace(c) || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'
           || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

QStringView trimmedHorizontal(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    // The end stops at begin, so text made of spaces alone yields an empty view, not a negative
    // length.
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

std::pair<QByteArrayView, QByteArrayView> splitHeaderAndBody(QByteArrayView entity)
{
    // One walk over the line feeds finds the earlier of CR LF CR LF and LF LF (the latter
    // only when it starts strictly earlier); two whole-entity searches would read a large
    // body twice for each nested part.
    const char *data = entity.data();
    const qsizetype size = entity.size();
    qsizetype at = 0;
    while (at < size) {
        const void *hit = std::memchr(data + at, '\n', size_t(size - at));
        if (!hit)
            break;
        const qsizetype lf = static_cast<const char *>(hit) - data;
        if (lf + 1 < size && data[lf + 1] == '\n')
            return {entity.first(lf), entity.sliced(lf + 2)};
        // In "A: 1\r\n\r\nhi" the first line feed is at 5, so the header is the first 4 bytes and
        // the body starts at 8. The bounds tests come before the reads because a line feed may be
        // the first or last byte.
        if (lf > 0 && data[lf - 1] == '\r' && lf + 2 < size && data[lf + 1] == '\r' && data[lf + 2] == '\n')
            return {entity.first(lf - 1), entity.sliced(lf + 3)};
        at = lf + 1;
    }
    // With no blank line the whole entity counts as header and the body is empty.
    return {entity, QByteArrayView()};
}

namespace {

// Trims white space from both ends without copying the text.
void trimHorizontalInPlace(QString &text)
{
    // The view points into the string's own buffer, so the offset has to be computed before the
    // string is modified. Cutting the tail first leaves that offset valid for the removal at the
    // front.
    const QStringView trimmed = trimmedHorizontal(text);
    if (trimmed.size() == text.size())
        return;
    const qsizetype begin = trimmed.data() - text.constData();
    text.truncate(begin + trimmed.size());
    text.remove(0, begin);
}

} // namespace

HeaderList parseHeaders(QByteArrayView headerBytes)
{
    // Each line is decoded on its own (invalid UTF-8 becomes U+FFFD, as a line break can never
    // be part of a multi-byte sequence), so the block is never held as text next to its values.
    HeaderList result;
    // True while name and value hold a header not yet stored. A header is stored when the next
    // unindented line or the end of the block arrives, since continuation lines may still extend
    // it.
    bool current = false;
    QString name, value;
    auto finish = [&] {
        if (current) {
            trimHorizontalInPlace(value);
            result.append({std::move(name), std::move(value)});
            // A moved-from string has no specified content, so both are reset before reuse.
            name = QString();
            value = QString();
        }
        current = false;
    };
    const char *data = headerBytes.data();
    const qsizetype size = headerBytes.size();
    qsizetype start = 0;
    // The last line may lack a line feed: end is then size and start becomes size + 1, which ends
    // the loop. The start < size test keeps memchr from being called on an empty or null range.
    while (start <= size) {
        const void *hit = start < size ? std::memchr(data + start, '\n', size_t(size - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
        QByteArrayView line(data + start, end - start);
        start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // Blank lines are skipped without closing the current header, so a continuation after one
        // still joins it.
        if (line.isEmpty())
            continue;
        if (line.front() == ' ' || line.front() == '\t') {
            // Each fold becomes one space: "Subject: a" followed by a tab and "b" gives "a b" once
            // finish has trimmed the ends.
            if (current) {
                value += u' ';
                value += trimmedHorizontal(QString::fromUtf8(line));
            }
            continue;
        }
        finish();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue; // and its continuation lines go with it: no header is current
        current = true;
        name = trimmedHorizontal(QString::fromUtf8(line.first(colon))).toString().toLower();
        value = QString::fromUtf8(line.sliced(colon + 1));
    }
    finish();
    return result;
}

std::optional<QString> headerValue(QStringView name, const HeaderList &headers)
{
    // The comparison is case-sensitive, which works because parseHeaders lower-cases the stored
    // names. With repeated headers the first one wins.
    for (const MailHeader &header : headers)
        if (header.name == name)
            return header.value;
    return std::nullopt;
}

QStringList headerMessageIDs(QStringView name, const HeaderList &headers)
{
    QStringList ids;
    const std::optional<QString> value = headerValue(name, headers);
    if (!value)
        return ids;
    qsizetype from = 0;
    while (true) {
        // Text outside the brackets is ignored, so "<a@x> (note) <b@y>" gives a@x and b@y. An
        // opening bracket that is never closed ends the scan, keeping the identifiers found so
        // far.
        const qsizetype open = value->indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = value->indexOf(u'>', open + 1);
        if (close < 0)
            break;
        ids.append(value->mid(open + 1, close - open - 1));
        from = close + 1;
    }
    return ids;
}

namespace {

// One fragment of a parameter value spread over several segments, such as filename*0 and
// filename*1. The extended flag records a trailing asterisk on the name, which means the text has
// percent escapes to decode.
struct Piece
{
    int index;
    QStringView raw; // into the header value, which outlives the assembly
    bool extended;
};

QString assemblePieces(QList<Piece> pieces)
{
    // Pieces may arrive in any order. The stable sort keeps header order among equal indexes, for
    // instance when several names had no numeric index.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece &a, const Piece &b) { return a.index < b.index; });
    // Bytes are joined before the charset is applied, because a multi-byte character may be split
    // between two pieces.
    QByteArray bytes;
    QString charset = QStringLiteral("utf-8");
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (!piece.extended) {
            bytes += piece.raw.toUtf8();
            continue;
        }
        QStringView encoded = piece.raw;
        // The charset prefix is read from the first piece alone; quotes in later pieces are plain
        // data. For "iso-8859-1'en'%A3" the quotes are at 10 and 13, leaving "%A3" to decode. A
        // value starting with two quotes names no charset and stays with UTF-8.
        if (i == 0) {
            const qsizetype first = piece.raw.indexOf(u'\'');
            const qsizetype second = first < 0 ? -1 : piece.raw.indexOf(u'\'', first + 1);
            if (second >= 0) {
                if (first > 0)
                    charset = piece.raw.first(first).toString();
                encoded = piece.raw.sliced(second + 1);
            }
        }
        bytes += percentDecode(encoded);
    }
    return decodeText(bytes, charset);
}

} // namespace

HeaderParameters parseHeaderParameters(const std::optional<QString> &value)
{
    HeaderParameters result;
    if (!value)
        return result;
    const QStringView text = *value;

    // The segments and raw values are views into the given value, which stays alive for the whole
    // call; what goes into the result is copied.
    QList<QStringView> segments;
    bool quoted = false;
    qsizetype segmentStart = 0;
    // Semicolons between double quotes do not split, so name="a;b" stays one segment.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u';' && !quoted) {
            segments.append(text.sliced(segmentStart, i - segmentStart));
            segmentStart = i + 1;
        }
    }
    segments.append(text.sliced(segmentStart));

    // The list has at least one segment even for an empty value, so front() is valid.
    result.value = trimmedHorizontal(segments.front()).toString().toLower();
    QHash<QString, QList<Piece>> pieces;
    QStringList pieceOrder;
    for (qsizetype s = 1; s < segments.size(); ++s) {
        const QStringView segment = segments[s];
        const qsizetype equals = segment.indexOf(u'=');
        if (equals < 0)
            continue;
        QString name = trimmedHorizontal(segment.first(equals)).toString().toLower();
        QStringView raw = trimmedHorizontal(segment.sliced(equals + 1));
        if (raw.size() >= 2 && raw.front() == u'"' && raw.back() == u'"')
            raw = raw.sliced(1, raw.size() - 2);
        if (!name.contains(u'*')) {
            // A repeated plain parameter replaces the earlier one, and an assembled value inserted
            // later replaces a plain one of the same name.
            result.parameters.insert(name, raw.toString());
            continue;
        }
        // A name of asterisks only has no base name; such a segment carries nothing usable.
        if (std::all_of(name.begin(), name.end(), [](QChar c) { return c == u'*'; }))
            continue;
        // "filename*0*" loses its last asterisk and splits into "filename" and index 0, extended.
        // "filename*" has no index left and becomes a single extended piece with index 0.
        const bool extended = name.endsWith(u'*');
        if (extended)
            name.chop(1);
        // Split once at the first asterisk, empty sides dropped: base name, then the index.
        const qsizetype star = name.indexOf(u'*');
        QStringList parts;
        for (QString part : {star < 0 ? name : name.first(star), star < 0 ? QString() : name.sliced(star + 1)})
            if (!part.isEmpty())
                parts.append(part);
        if (parts.isEmpty())
            continue;
        const QString base = parts.front();
        bool numeric = false;
        const int index = parts.size() > 1 ? parts[1].toInt(&numeric) : 0;
        if (!pieces.contains(base))
            pieceOrder.append(base);
        pieces[base].append({numeric ? index : 0, raw, extended});
    }
    for (const QString &base : std::as_const(pieceOrder))
        result.parameters.insert(base, assemblePieces(pieces.value(base)));

    // Some senders put encoded words inside parameters. Only values change here, not keys, so the
    // iterator stays valid.
    for (auto it = result.parameters.begin(); it != result.parameters.end(); ++it)
        if (it.value().contains(u"=?"))
            it.value() = decodeEncodedWords(it.value());
    return result;
}

} // namespace solvane
