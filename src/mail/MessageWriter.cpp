/*
 * Builds the bytes of an outgoing message together with its Message-ID. buildMessageData cleans
 * the header values, encodes them, folds header lines that are too long, and then adds either a
 * quoted-printable text body or, for a message with a hand signature, the nested parts from
 * buildSignedBody. Cleaning has to come before encoding, because the encoders put their own CR LF
 * folds into the values. The signed form carries the body twice, as plain text and as HTML, and
 * signatureInsertionIndex decides where the image goes in the HTML.
 */
#include "mail/MessageWriter.h"

#include "mail/MailDate.h"
#include "mail/OwnHostName.h"

#include <QTextBoundaryFinder>
#include <QUuid>

#include <cmath>

namespace solvane {
namespace {

// 45 bytes make 60 base64 characters; with the 12 of the =?UTF-8?B? and ?= wrapper a word is 72
// long, within the 75 that RFC 2047 allows. As 45 is a multiple of 3, full words need no padding.
constexpr qsizetype encodedWordBytes = 45;
constexpr qsizetype qpLineLimit = 76;
constexpr qsizetype base64LineLength = 76;
// RFC 5322: a line must not exceed 998 octets; when one has to be folded, aim for 78.
constexpr qsizetype headerLineLimit = 998;
constexpr qsizetype foldTarget = 78;

const QString CRLF = QStringLiteral("\r\n");
const QString mailerHeader = QStringLiteral("X-Mailer: Solvane");
const QString textPartHeaders[] = {QStringLiteral("Content-Type: text/plain; charset=utf-8"),
                                   QStringLiteral("Content-Transfer-Encoding: quoted-printable")};

bool isASCII(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// Header values are single lines: a CR or LF from the message must not start a header of its
// own (header injection), so each becomes a space.
QString singleLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

// Plain text that folding cannot bring under the line limit (a word of hundreds of letters)
// goes out as encoded words of 45 bytes instead, which fold; readers decode it to the same.
bool hasUnfoldableWord(const QString &text)
{
    qsizetype run = 0;
    for (QChar c : text) {
        run = (c == u' ' || c == u'\t') ? 0 : run + 1;
        // The limit is 982 code units: a run of 983 without a space or tab counts as unfoldable.
        if (run > headerLineLimit - 16)  // room for "Subject: " or quotes and a separator
            return true;
    }
    return false;
}

// Cuts at fixed byte counts, which is right just for ASCII, where no character spans two bytes;
// both callers check that first.
QString forcedEncodedWords(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QStringList words;
    for (qsizetype i = 0; i < utf8.size(); i += encodedWordBytes)
        words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(utf8.mid(i, encodedWordBytes).toBase64())
                     + QStringLiteral("?=");
    return words.join(QStringLiteral("\r\n "));
}

// An unstructured header text: encodeHeaderWord, or encoded words where folding cannot help.
QString headerText(const QString &text)
{
    return isASCII(text) && hasUnfoldableWord(text) ? forcedEncodedWords(text) : encodeHeaderWord(text);
}

QString addressHeader(const std::optional<QString> &name, const QString &email)
{
    if (name && isASCII(*name) && hasUnfoldableWord(*name))
        return forcedEncodedWords(*name) + QStringLiteral(" <") + email + QLatin1Char('>');
    return formatAddressHeader(name, email);
}

MailAddress singleLine(const MailAddress &address)
{
    return {address.name ? std::optional(singleLine(*address.name)) : std::nullopt,
            singleLine(address.email)};
}

QString addressList(const QList<MailAddress> &addresses)
{
    QStringList parts;
    for (const MailAddress &a : addresses) {
        const MailAddress clean = singleLine(a);
        parts << addressHeader(clean.name, clean.email);
    }
    return parts.join(QStringLiteral(", "));
}

bool isWSP(char c)
{
    return c == ' ' || c == '\t';
}

// Folds one line by putting CR LF in front of existing white space, so no text is added or lost
// and each new line starts with the white space that marks a continuation.
QByteArray foldSegment(const QByteArray &s, qsizetype firstBreak)
{
    // Break before white space that is followed by something else, so no line is white space
    // only, and never inside the header name.
    QList<qsizetype> candidates;
    for (qsizetype i = qMax<qsizetype>(firstBreak, 1); i + 1 < s.size(); ++i)
        if (isWSP(s[i]) && !isWSP(s[i + 1]))
            candidates << i;
    QByteArray out;
    qsizetype start = 0;
    qsizetype next = 0;  // first candidate not yet passed
    while (s.size() - start > foldTarget) {
        qsizetype chosen = -1;
        // A break at start itself would give an empty line and no progress, so candidates up to it
        // are passed over.
        while (next < candidates.size() && candidates[next] <= start)
            ++next;
        // Takes the farthest break within 78 bytes: with breaks at 40, 70 and 95, the first line
        // ends at 70.
        for (qsizetype k = next; k < candidates.size() && candidates[k] - start <= foldTarget; ++k)
            chosen = candidates[k];
        if (chosen < 0 && next < candidates.size())
            chosen = candidates[next];  // a word longer than the target stands on its own line
        if (chosen < 0)
            break;
        out += s.mid(start, chosen - start) + "\r\n";
        start = chosen;
    }
    return out + s.mid(start);
}

qsizetype longestLine(const QString &text)
{
    qsizetype longest = 0;
    for (const QString &line : text.split(CRLF))
        longest = qMax(longest, line.toUtf8().size());
    return longest;
}

QString base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QStringList lines;
    for (qsizetype i = 0; i < encoded.size(); i += base64LineLength)
        lines << QString::fromLatin1(encoded.mid(i, base64LineLength));
    return lines.join(CRLF);
}

QString escapeText(QString text, bool lineBreaks)
{
    // The ampersand goes first; later it would also hit the entities added below and turn "&lt;"
    // into "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    if (lineBreaks)
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    return text;
}

// A display size as a whole number; anything not finite counts as 0.
long long wholePoints(double value)
{
    // Converting NaN or infinity to an integer is undefined, so the check must come before the
    // cast. 14.9 gives 14.
    return std::isfinite(value) ? static_cast<long long>(std::trunc(value)) : 0;
}

QString newToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().remove(QLatin1Char('-')).left(16);
}

} // namespace

QString encodeHeaderWord(const QString &text)
{
    if (isASCII(text))
        return text;
    QStringList words;
    QByteArray chunk;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        const QByteArray character = text.mid(from, to - from).toUtf8();
        from = to;
        // Two-byte letters fill a word at 22, since a 23rd would make 46 bytes. A single character
        // over the limit gets a word of its own; the empty check keeps an empty word from going
        // out before it.
        if (!chunk.isEmpty() && chunk.size() + character.size() > encodedWordBytes) {
            words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty())
        words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
    // Readers drop the white space between neighbouring encoded words, so the fold does not show
    // in the text.
    return words.join(QStringLiteral("\r\n "));
}

QString formatAddressHeader(const std::optional<QString> &name, const QString &address)
{
    if (!name || name->isEmpty())
        return address;
    // An encoded name goes out without quotes, because RFC 2047 does not allow encoded words
    // inside a quoted string.
    if (!isASCII(*name))
        return encodeHeaderWord(*name) + QStringLiteral(" <") + address + QLatin1Char('>');
    static const QString specials = QStringLiteral(",;:<>@()[]\\\".");
    bool special = false;
    for (QChar c : *name)
        special = special || specials.contains(c);
    if (!special)
        return *name + QStringLiteral(" <") + address + QLatin1Char('>');
    QString quoted = *name;
    // Backslashes are doubled before quotes are escaped, or the backslash added for a quote would
    // be doubled too.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QStringLiteral("\" <") + address + QLatin1Char('>');
}

QString quotedPrintableEncode(const QString &text)
{
    QString normalized = text;
    // The pair goes first, so one CR LF does not turn into two line breaks.
    normalized.replace(CRLF, QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = normalized.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3 / 2 + 16);
    qsizetype lineLength = 0;  // of the current output line
    // The index runs one past the end, so the last line is closed by the same branch, without a CR
    // LF; callers add that themselves.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n') {
            if (i < bytes.size())
                out += "\r\n";
            lineLength = 0;
            continue;
        }
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A space or tab at the end of a line could be stripped on the way, so it is written as
        // =20 or =09.
        const bool last = i + 1 == bytes.size() || bytes[i + 1] == '\n';
        // 61 is left out because "=" starts an escape, so it becomes =3D itself.
        const bool literal = (b >= 33 && b <= 60) || (b >= 62 && b <= 126) || ((b == 32 || b == 9) && !last);
        const qsizetype tokenLength = literal ? 1 : 3;
        // Text stops at 75 characters, leaving room for the "=" of the soft break. At 73 a
        // three-character escape would reach 76, so it moves to the next line.
        if (lineLength + tokenLength >= qpLineLimit) {
            out += "=\r\n";  // soft break: a token is never split
            lineLength = 0;
        }
        if (literal) {
            out += char(b);
        } else {
            out += '=';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        lineLength += tokenLength;
    }
    return QString::fromLatin1(out);
}

// Finds where the image belongs: before the earliest signature delimiter, "On ... wrote:" line or
// forwarded-message line, else at the end of the text. Expects line breaks as bare LF.
qsizetype signatureInsertionIndex(const QString &text)
{
    if (text.startsWith(QLatin1String("-- \n")))
        return 0;
    qsizetype best = text.size();
    const auto consider = [&](qsizetype at) {
        if (at >= 0)
            best = qMin(best, at);
    };
    if (const qsizetype at = text.indexOf(QLatin1String("\n-- \n")); at >= 0)
        consider(at + 1);
    for (qsizetype at = text.indexOf(QLatin1String("\n\nOn ")); at >= 0;
         at = text.indexOf(QLatin1String("\n\nOn "), at + 1)) {
        const qsizetype restFrom = at + 5;
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), restFrom);
        const QString rest = text.mid(restFrom, lineEnd < 0 ? -1 : lineEnd - restFrom);
        // A paragraph that merely starts with "On " is passed over; the line must also end in
        // "wrote:".
        if (rest.endsWith(QLatin1String("wrote:"))) {
            consider(at);
            break;
        }
    }
    consider(text.indexOf(QLatin1String("\n\n---------- Forwarded message")));
    consider(text.indexOf(QLatin1String("\n\n--\n")));
    return best;
}

QString signatureHTML(const QString &body, const QString &contentID, double width, double height,
                      const QString &alternativeText)
{
    QString t = body;
    // signatureInsertionIndex searches for LF, so CR LF pairs must go first.
    t.replace(CRLF, QStringLiteral("\n"));
    const qsizetype p = signatureInsertionIndex(t);
    // Line breaks next to the cut are dropped on both sides, since the image is a block with
    // margins of its own.
    QString before = t.left(p);
    while (before.endsWith(QLatin1Char('\n')))
        before.chop(1);
    QString after = t.mid(p);
    qsizetype lead = 0;
    while (lead < after.size() && after[lead] == u'\n')
        ++lead;
    after.remove(0, lead);
    const QString image = QStringLiteral("<img src=\"cid:%1\" width=\"%2\" height=\"%3\" alt=\"%4\" "
                                         "style=\"display:block;border:0;margin:14px 0 %5px\">")
                              .arg(contentID)
                              .arg(wholePoints(width))
                              .arg(wholePoints(height))
                              .arg(escapeText(alternativeText, false))
                              .arg(after.isEmpty() ? 0 : 12);
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>"
                          "<div style=\"font-family:-apple-system,Helvetica,Arial,sans-serif;"
                          "font-size:14px;line-height:1.5;color:#1d1d1f\">")
           + escapeText(before, true) + image + escapeText(after, true)
           + QStringLiteral("</div></body></html>");
}

// Nests the parts: multipart/alternative holds the plain text and a multipart/related, which holds
// the HTML and the PNG. Plain text comes first because readers pick the last alternative they can
// show.
QString buildSignedBody(const OutgoingMessage &message, const QByteArray &png,
                        QStringList headerLines, double width, double height)
{
    const QString token = newToken();
    const QString alternative = QStringLiteral("alt-") + token;
    const QString related = QStringLiteral("rel-") + token;
    // The same ID goes into the cid: address of the HTML and the Content-ID header of the PNG; if
    // they differed, the image would not be found.
    const QString contentID = QStringLiteral("signature-") + token + QStringLiteral("@solvane");
    headerLines << QStringLiteral("Content-Type: multipart/alternative; boundary=\"%1\"").arg(alternative)
                << mailerHeader;
    QString out = headerLines.join(CRLF) + CRLF + CRLF;
    out += QStringLiteral("--") + alternative + CRLF;
    out += textPartHeaders[0] + CRLF + textPartHeaders[1] + CRLF + CRLF;
    out += quotedPrintableEncode(message.body) + CRLF;
    out += QStringLiteral("--") + alternative + CRLF;
    out += QStringLiteral("Content-Type: multipart/related; boundary=\"%1\"").arg(related) + CRLF + CRLF;
    out += QStringLiteral("--") + related + CRLF;
    out += QStringLiteral("Content-Type: text/html; charset=utf-8") + CRLF + textPartHeaders[1]
           + CRLF + CRLF;
    out += quotedPrintableEncode(
        signatureHTML(message.body, contentID, width, height, message.handSignatureName));
    out += CRLF + QStringLiteral("--") + related + CRLF;
    out += QStringLiteral("Content-Type: image/png; name=\"signature.png\"") + CRLF
           + QStringLiteral("Content-Transfer-Encoding: base64") + CRLF;
    out += QStringLiteral("Content-ID: <%1>").arg(contentID) + CRLF
           + QStringLiteral("Content-Disposition: inline; filename=\"signature.png\"") + CRLF + CRLF;
    out += base64Lines(png);
    out += CRLF + QStringLiteral("--") + related + QStringLiteral("--") + CRLF
           + QStringLiteral("--") + alternative + QStringLiteral("--") + CRLF;
    return out;
}

QString foldHeaderLine(const QString &line)
{
    if (longestLine(line) <= headerLineLimit)
        return line;
    QStringList segments = line.split(CRLF);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QByteArray bytes = segments[i].toUtf8();
        if (bytes.size() <= headerLineLimit)
            continue;
        // For "Subject: x" the colon is at 7 and breaks may start at 9, so the space after the
        // colon is no break. Later segments start at 2, which spares their leading white space.
        const qsizetype colon = i == 0 ? bytes.indexOf(':') + 1 : 1;
        segments[i] = QString::fromUtf8(foldSegment(bytes, colon + 1));
    }
    return segments.join(CRLF);
}

BuiltMessage buildMessageData(const OutgoingMessage &message, const QDateTime &date)
{
    const MailAddress from = singleLine(message.from);
    QString host;
    for (const QString &piece : from.email.split(QLatin1Char('@'), Qt::SkipEmptyParts))
        host = piece;
    if (host.isEmpty())
        host = QString::fromLatin1(ownHostName);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower()
                       + QLatin1Char('@') + host;

    const QString subject = QStringLiteral("Subject: ") + headerText(singleLine(message.subject));

    QStringList lines;
    lines << QStringLiteral("Date: ") + outgoingDateFormatter().format(date);
    lines << QStringLiteral("From: ") + addressHeader(from.name, from.email);
    if (!message.to.isEmpty())
        lines << QStringLiteral("To: ") + addressList(message.to);
    if (!message.cc.isEmpty())
        lines << QStringLiteral("Cc: ") + addressList(message.cc);
    lines << subject;
    lines << QStringLiteral("Message-ID: <") + id + QLatin1Char('>');
    // The angle brackets are added here, so the stored ID is expected without them; the same holds
    // for references.
    if (message.inReplyTo)
        lines << QStringLiteral("In-Reply-To: <") + singleLine(*message.inReplyTo) + QLatin1Char('>');
    if (!message.references.isEmpty()) {
        QStringList ids;
        for (const QString &reference : message.references)
            ids << QLatin1Char('<') + singleLine(reference) + QLatin1Char('>');
        lines << QStringLiteral("References: ") + ids.join(QLatin1Char(' '));
    }
    lines << QStringLiteral("MIME-Version: 1.0");
    // Folding runs before the content headers are added, which are short. The spaces between
    // reference IDs serve as break points in a long thread.
    for (QString &line : lines)
        line = foldHeaderLine(line);

    QString text;
    if (!message.handSignature) {
        lines << textPartHeaders[0] << textPartHeaders[1] << mailerHeader;
        text = lines.join(CRLF) + CRLF + CRLF + quotedPrintableEncode(message.body) + CRLF;
    } else {
        text = buildSignedBody(message, message.handSignature->png, lines,
                               message.handSignature->width, message.handSignature->height);
    }
    // The ID is returned without angle brackets, as it was before the header line added them.
    return {text.toUtf8(), id};
}

} // namespace solvane
