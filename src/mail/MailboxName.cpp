/*
 * Decodes mailbox names by copying plain characters and handing each run between "&" and "-" to
 * decodeRun, which appends text only when the whole run is valid.
 */
#include "mail/MailboxName.h"

#include <QByteArray>

namespace solvane {

namespace {

bool isBase64Char(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/';
}

// Decodes one run between "&" and "-"; false when it is not base64 of valid UTF-16BE.
bool decodeRun(QStringView run, QString &out)
{
    QByteArray b64;
    b64.reserve(run.size() + 3);
    for (QChar c : run) {
        const QChar d = c == u',' ? QChar(u'/') : c;
        if (!isBase64Char(d))
            return false;
        b64.append(char(d.unicode()));
    }
    // One leftover character carries 6 bits, too few for a byte, so no padding can make it valid.
    if (b64.size() % 4 == 1)
        return false;
    while (b64.size() % 4 != 0)
        b64.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() % 2 != 0 || decoded.decoded.isEmpty())
        return false;
    const QByteArray &bytes = decoded.decoded;
    QString text;
    text.reserve(bytes.size() / 2);
    // Joins two bytes, high one first: "APw" is padded to "APw=", decodes to 00 FC and gives "ü".
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    // Surrogates must come in pairs.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    // Appending last leaves out untouched on failure, so the caller can add the raw run instead.
    out += text;
    return true;
}

} // namespace

QString decodeMailboxName(const QString &name)
{
    if (!name.contains(u'&'))
        return name;
    QString result;
    qsizetype i = 0;
    while (i < name.size()) {
        if (name[i] != u'&') {
            result += name[i++];
            continue;
        }
        const qsizetype dash = name.indexOf(u'-', i + 1);
        // An "&" with no closing "-" keeps the rest of the name as written.
        if (dash < 0) {
            result += QStringView(name).mid(i);
            break;
        }
        // "&-" is the escape for a plain "&".
        if (dash == i + 1)
            result += u'&';
        else if (!decodeRun(QStringView(name).mid(i + 1, dash - i - 1), result))
            result += QStringView(name).mid(i, dash - i + 1);
        i = dash + 1;
    }
    return result;
}

} // namespace solvane
