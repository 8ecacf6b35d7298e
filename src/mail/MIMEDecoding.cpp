#include "mail/MIMEDecoding.h"

#include "mail/MIMEHeaders.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace solvane {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QString> decodeStrict(QStringDecoder &&decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QByteArray percentDecode(QStringView text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size()) {
            const int high = hexValue(bytes[i + 1]), low = hexValue(bytes[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += bytes[i];
    }
    return out;
}

QString decodeText(QByteArrayView bytes, const std::optional<QString> &charset)
{
    bool triedUtf8 = false;
    if (charset) {
        QString name = trimmedHorizontal(*charset).toString().toLower();
        const QStringList pieces = name.split(u'*', Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) {
            name = pieces.front();
            const std::optional<QStringConverter::Encoding> builtin =
                QStringConverter::encodingForName(name.toLatin1().constData());
            if (builtin == QStringConverter::Latin1)
                return QString::fromLatin1(bytes); // every byte is valid Latin 1
            triedUtf8 = builtin == QStringConverter::Utf8;
            if (std::optional<QString> text = decodeStrict(QStringDecoder(name.toLatin1().constData()), bytes))
                return *text;
        }
    }
    if (!triedUtf8)
        if (std::optional<QString> text = decodeStrict(QStringDecoder(QStringConverter::Utf8), bytes))
            return *text;
    if (std::optional<QString> text = decodeStrict(QStringDecoder("windows-1250"), bytes))
        return *text;
    return QString::fromLatin1(bytes);
}

// Decoded names and subjects go to screens, list rows and the assistant: a NUL would cut
// them short and a line break could forge extra lines, so NULs go and CR and LF become spaces.
static QString cleanDisplayText(QString text)
{
    if (!text.contains(QChar(0)) && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    text.remove(QChar(0));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString decodeEncodedWords(const QString &text)
{
    if (!text.contains(u"=?"))
        return cleanDisplayText(text);
    static const QRegularExpression encodedWord(QStringLiteral(R"(=\?([^?\s]+)\?([BbQq])\?([^?]*)\?=)"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    QString result;
    qsizetype previousEnd = 0;
    bool first = true;
    QRegularExpressionMatchIterator it = encodedWord.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QStringView between = QStringView(text).sliced(previousEnd, match.capturedStart() - previousEnd);
        if (first || std::any_of(between.begin(), between.end(), [](QChar c) { return !isLineBreakOrSpace(c); }))
            result += between;
        first = false;
        previousEnd = match.capturedEnd();

        const QString charset = match.captured(1);
        const QChar letter = match.capturedView(2).front();
        const QStringView encoded = match.capturedView(3);
        if (letter == u'B' || letter == u'b') {
            const std::optional<QByteArray> bytes = decodeBase64Body(encoded.toUtf8());
            if (bytes)
                result += decodeText(*bytes, charset);
            else
                result += match.capturedView(0);
        } else {
            QString underscored = encoded.toString();
            underscored.replace(u'_', u' ');
            result += decodeText(decodeQuotedPrintable(underscored.toUtf8()), charset);
        }
    }
    result += QStringView(text).sliced(previousEnd);
    return cleanDisplayText(std::move(result));
}

std::optional<QByteArray> decodeBase64Body(QByteArrayView bytes)
{
    static constexpr auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (int i = 0; i < 26; ++i) {
            t['A' + i] = char(i);
            t['a' + i] = char(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            t['0' + i] = char(52 + i);
        t['+'] = 62;
        t['/'] = 63;
        return t;
    }();
    QByteArray out;
    out.resize(bytes.size() / 4 * 3 + 3);
    char *write = out.data();
    quint32 group = 0;
    int count = 0;
    for (const char c : bytes) {
        const signed char value = table[uchar(c)];
        if (value < 0)
            continue; // line breaks, padding and stray characters carry no data
        group = group << 6 | quint32(value);
        if (++count == 4) {
            *write++ = char(group >> 16);
            *write++ = char(group >> 8);
            *write++ = char(group);
            group = 0;
            count = 0;
        }
    }
    if (count == 1)
        return std::nullopt; // six bits cannot make a byte: this is not base64
    if (count == 2)
        *write++ = char(group >> 4);
    else if (count == 3) {
        *write++ = char(group >> 10);
        *write++ = char(group >> 2);
    }
    out.truncate(write - out.constData());
    return out;
}

QByteArray decodeQuotedPrintable(QByteArrayView bytes)
{
    QByteArray out;
    out.resize(bytes.size());
    char *write = out.data();
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '=') {
            *write++ = c;
            continue;
        }
        if (i + 1 < size && data[i + 1] == '\n') {
            i += 1;
            continue;
        }
        if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n') {
            i += 2;
            continue;
        }
        if (i + 2 < size) {
            const int high = hexValue(data[i + 1]), low = hexValue(data[i + 2]);
            if (high >= 0 && low >= 0) {
                *write++ = char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        *write++ = '=';
    }
    out.truncate(write - out.constData());
    return out;
}

QByteArray decodeTransferEncoding(QByteArrayView body, const std::optional<QString> &encoding)
{
    if (encoding) {
        const QString name = trimmedHorizontal(*encoding).toString().toLower();
        if (name == u"base64") {
            if (std::optional<QByteArray> decoded = decodeBase64Body(body))
                return *decoded;
        } else if (name == u"quoted-printable") {
            return decodeQuotedPrintable(body);
        }
    }
    return body.toByteArray();
}

} // namespace solvane
