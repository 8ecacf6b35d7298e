#include "mail/MIMEDecoding.h"

#include "mail/HexDigit.h"
#include "mail/MIMEHeaders.h"

#include <QRegularExpression>
#include <QtAlgorithms>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace solvane {

namespace {

std::optional<QString> decodeStrict(QStringDecoder &&decoder, QByteArrayView bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Decoders other than Qt's own reserve two characters per byte; the text is kept, the
    // spare room is not.
    if (text.capacity() > text.size() + text.size() / 8 + 16)
        text.squeeze();
    return text;
}

// The single-byte charsets mail names most, each decoded through a table of its own read once
// from the platform's converter: a lookup per byte into text of exact size, where the converter
// would first reserve two characters per byte (and the text be copied to its size after).
// Windows-1250 is also the usual last resort for mail that is not UTF-8.
using ByteTable = std::array<char16_t, 256>;
constexpr char16_t unmapped = 0xFFFF;

const QStringList &tabledCharsets()
{
    static const QStringList names = [] {
        QStringList list{QStringLiteral("windows-1250")};
        for (int n = 2; n <= 16; ++n)
            if (n != 12) // there is no ISO 8859-12
                list.append(QStringLiteral("iso-8859-%1").arg(n));
        for (int n = 1251; n <= 1258; ++n)
            list.append(QStringLiteral("windows-%1").arg(n));
        list << QStringLiteral("koi8-r") << QStringLiteral("koi8-u");
        return list;
    }();
    return names;
}

// The table of a lower-cased charset name, or none for a name without one. Made on first use,
// from any thread; one per name of the fixed list, so they never add up.
const ByteTable *byteTable(const QString &name)
{
    const qsizetype index = tabledCharsets().indexOf(name);
    if (index < 0)
        return nullptr;
    static std::mutex mutex;
    static std::vector<std::unique_ptr<ByteTable>> tables(size_t(tabledCharsets().size()));
    std::lock_guard lock(mutex);
    std::unique_ptr<ByteTable> &table = tables[size_t(index)];
    if (!table) {
        table = std::make_unique<ByteTable>();
        const QByteArray converter = name.toLatin1();
        for (int b = 0; b < 256; ++b) {
            QStringDecoder decoder(converter.constData(), QStringConverter::Flag::Stateless);
            const char byte = char(b);
            const QString one = decoder.decode(QByteArrayView(&byte, 1));
            (*table)[b] = !decoder.isValid() || decoder.hasError() || one.size() != 1 ? unmapped : one.front().unicode();
        }
    }
    return table.get();
}

// Writes one character per byte from `out` on; nothing when a byte has no character.
std::optional<QChar *> decodeWithTable(const ByteTable &table, QByteArrayView bytes, QChar *out)
{
    for (const char c : bytes) {
        const char16_t u = table[uchar(c)];
        if (u == unmapped)
            return std::nullopt;
        *out++ = QChar(u);
    }
    return out;
}

std::optional<QString> decodeWithTable(const ByteTable &table, QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    if (!decodeWithTable(table, bytes, text.data()))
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
            const int high = hexDigitValue(bytes[i + 1]), low = hexDigitValue(bytes[i + 2]);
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
    // Stateless: a sequence cut off at the end is an error, not bytes kept for a next call
    // that never comes (which would drop them without a trace).
    constexpr QStringConverter::Flags oneShot = QStringConverter::Flag::Stateless;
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
            if (const ByteTable *table = byteTable(name)) {
                // The table is the converter's own: a byte it rejects, the converter rejects too.
                if (std::optional<QString> text = decodeWithTable(*table, bytes))
                    return *text;
            } else if (std::optional<QString> text = decodeStrict(QStringDecoder(name.toLatin1().constData(), oneShot), bytes)) {
                return *text;
            }
        }
    }
    if (!triedUtf8)
        if (std::optional<QString> text = decodeStrict(QStringDecoder(QStringConverter::Utf8, oneShot), bytes))
            return *text;
    if (std::optional<QString> text = decodeWithTable(*byteTable(QStringLiteral("windows-1250")), bytes))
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

namespace {

// Base64 fed in pieces: a group of four may straddle two pieces.
struct Base64Decoder
{
    quint32 group = 0;
    int count = 0;

    // Writes at most in.size() / 4 * 3 + 3 bytes to `write`; returns the new end.
    char *feed(QByteArrayView bytes, char *write)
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
        const uchar *in = reinterpret_cast<const uchar *>(bytes.data());
        const uchar *const inEnd = in + bytes.size();
        while (in != inEnd) {
            // Whole groups of four valid characters, the bulk of any line, go straight through.
            while (count == 0 && inEnd - in >= 4) {
                const int a = table[in[0]], b = table[in[1]], c = table[in[2]], d = table[in[3]];
                if ((a | b | c | d) < 0)
                    break;
                const quint32 v = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
                write[0] = char(v >> 16);
                write[1] = char(v >> 8);
                write[2] = char(v);
                write += 3;
                in += 4;
            }
            if (in == inEnd)
                break;
            // A line break, padding or a stray character carries no data; take characters one
            // at a time until a group is complete again.
            do {
                const signed char value = table[*in++];
                if (value < 0)
                    continue;
                group = group << 6 | quint32(value);
                if (++count == 4) {
                    *write++ = char(group >> 16);
                    *write++ = char(group >> 8);
                    *write++ = char(group);
                    group = 0;
                    count = 0;
                }
            } while (count != 0 && in != inEnd);
        }
        return write;
    }

    // Flushes a partial group; false when the data cannot be base64 (six bits left over).
    bool finish(char *&write)
    {
        if (count == 1)
            return false;
        if (count == 2)
            *write++ = char(group >> 4);
        else if (count == 3) {
            *write++ = char(group >> 10);
            *write++ = char(group >> 2);
        }
        group = 0;
        count = 0;
        return true;
    }
};

} // namespace

std::optional<QByteArray> decodeBase64Body(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size() / 4 * 3 + 3); // exact, where a bare resize() rounds up
    out.resize(bytes.size() / 4 * 3 + 3);
    Base64Decoder decoder;
    char *write = decoder.feed(bytes, out.data());
    if (!decoder.finish(write))
        return std::nullopt; // six bits cannot make a byte: this is not base64
    out.truncate(write - out.constData());
    return out;
}

namespace {

// Writes the decoded bytes (never more than the input's) from `out` on; returns the new end.
char *decodeQuotedPrintableInto(QByteArrayView bytes, char *write)
{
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
            const int high = hexDigitValue(data[i + 1]), low = hexDigitValue(data[i + 2]);
            if (high >= 0 && low >= 0) {
                *write++ = char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        *write++ = '=';
    }
    return write;
}

} // namespace

QByteArray decodeQuotedPrintable(QByteArrayView bytes)
{
    QByteArray out;
    out.reserve(bytes.size()); // exact, where a bare resize() rounds up
    out.resize(bytes.size());
    out.truncate(decodeQuotedPrintableInto(bytes, out.data()) - out.constData());
    return out;
}

namespace {

enum class Transfer { identity, base64, quotedPrintable };

Transfer transferOf(const std::optional<QString> &encoding)
{
    if (!encoding)
        return Transfer::identity;
    const QString name = trimmedHorizontal(*encoding).toString().toLower();
    if (name == u"base64")
        return Transfer::base64;
    if (name == u"quoted-printable")
        return Transfer::quotedPrintable;
    return Transfer::identity;
}

// A decoder that can tell whether a sequence was left incomplete at the end of its input
// (Qt's stateful decoders keep such bytes silently for the next call).
struct SliceDecoder : QStringDecoder
{
    using QStringDecoder::QStringDecoder;
    bool incomplete() const { return state.remainingChars != 0; }
};

// For slice-wise decoding, the charset's decoder as decodeText's first step would pick it, or
// the strict UTF-8 one its fallbacks start with: Qt's own UTF-8 or Latin 1 decoder, whose state
// can be checked at the end, or a charset's table. None for other charsets: they are decoded
// in one piece.
struct SlicePlan
{
    QStringConverter::Encoding builtin = QStringConverter::Utf8;
    const ByteTable *table = nullptr;
};

std::optional<SlicePlan> slicePlan(const std::optional<QString> &charset)
{
    if (charset) {
        const QStringList pieces = trimmedHorizontal(*charset).toString().toLower().split(u'*', Qt::SkipEmptyParts);
        if (!pieces.isEmpty()) {
            const QByteArray name = pieces.front().toLatin1();
            const std::optional<QStringConverter::Encoding> builtin = QStringConverter::encodingForName(name.constData());
            if (builtin == QStringConverter::Utf8 || builtin == QStringConverter::Latin1)
                return SlicePlan{*builtin};
            if (const ByteTable *table = byteTable(pieces.front()))
                return SlicePlan{QStringConverter::Utf8, table};
            if (QStringDecoder(name.constData()).isValid())
                return std::nullopt;
        }
    }
    return SlicePlan{};
}

} // namespace

bool isIdentityTransfer(const std::optional<QString> &encoding)
{
    return transferOf(encoding) == Transfer::identity;
}

namespace {

constexpr qsizetype decodingSlice = 4 * 1024;

// Hands the transfer-decoded bytes of `body` to `consume` a slice at a time, through `buffer`
// (decodingSlice + 3 bytes); false when the body is not base64 after all.
template <typename Consume>
bool forEachDecodedSlice(QByteArrayView body, Transfer transfer, QByteArray &buffer, Consume consume)
{
    Base64Decoder base64;
    qsizetype at = 0;
    while (at < body.size()) {
        qsizetype end = qMin(body.size(), at + decodingSlice);
        if (transfer == Transfer::quotedPrintable && end < body.size()) {
            // Every "=" starts an escape of its own and no escape holds another "=", so a cut
            // just before one splits none; one in the last two bytes could start an escape
            // that goes on past the cut.
            if (body[end - 1] == '=')
                end -= 1;
            else if (body[end - 2] == '=')
                end -= 2;
        }
        const QByteArrayView piece = body.sliced(at, end - at);
        at = end;
        if (transfer == Transfer::base64) {
            char *written = base64.feed(piece, buffer.data());
            if (at == body.size() && !base64.finish(written))
                return false;
            consume(QByteArrayView(buffer.constData(), written - buffer.constData()));
        } else if (transfer == Transfer::quotedPrintable) {
            consume(QByteArrayView(buffer.constData(), decodeQuotedPrintableInto(piece, buffer.data()) - buffer.constData()));
        } else {
            consume(piece);
        }
    }
    return true;
}

// The UTF-16 length of valid UTF-8: one unit per sequence, two for those of four bytes.
qsizetype utf16Length(QByteArrayView utf8)
{
    // Eight bytes at a time, which keeps the counting pass well below the decoding's cost: a
    // byte 10xxxxxx continues a sequence, one 1111xxxx starts a sequence of two units.
    constexpr quint64 high = 0x8080808080808080ULL;
    const char *in = utf8.data();
    const char *const end = in + utf8.size();
    qsizetype units = 0;
    for (; end - in >= 8; in += 8) {
        quint64 word;
        std::memcpy(&word, in, sizeof word);
        if (!(word & high)) {
            units += 8;
            continue;
        }
        const quint64 continuation = word & ~(word << 1) & high;
        const quint64 fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & high;
        units += 8 - qPopulationCount(continuation) + qPopulationCount(fourByteLead);
    }
    for (; in != end; ++in) {
        const uchar b = uchar(*in);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

} // namespace

QString decodeTransferredText(QByteArrayView body, const std::optional<QString> &encoding,
                              const std::optional<QString> &charset)
{
    const Transfer transfer = transferOf(encoding);
    const auto plain = [&] {
        return transfer == Transfer::identity ? decodeText(body, charset)
                                              : decodeText(decodeTransferEncoding(body, encoding), charset);
    };
    const std::optional<SlicePlan> plan = slicePlan(charset);
    if (body.size() <= decodingSlice || !plan
        || (transfer == Transfer::identity && (plan->table || plan->builtin == QStringConverter::Latin1)))
        return plain(); // small, or one byte a character as it stands: decoded exactly in one go

    // A large body would otherwise be held as encoded bytes, decoded bytes and text at once,
    // and the text in a buffer sized for the worst case and then copied to its size. Instead
    // the decoded bytes are walked a slice at a time, straight into the text. A base64 body
    // decodes to at most three bytes for four characters and no byte makes more than one
    // character, so text of that length (one and a half times the body's size in UTF-16)
    // takes it in one walk; its spare room is given back in place at the end. For other
    // bodies, whose text can be twice their size, a first walk counts the text's exact length.
    // Anything unusual (bytes the charset rejects, a body that is not base64) takes the plain
    // road below.
    const bool oneBytePerCharacter = plan->table || plan->builtin == QStringConverter::Latin1;
    QByteArray buffer(decodingSlice + 3, Qt::Uninitialized);
    qsizetype length = 0;
    const bool bounded = transfer == Transfer::base64;
    if (bounded)
        length = body.size() / 4 * 3 + 3;
    if (bounded || forEachDecodedSlice(body, transfer, buffer, [&](QByteArrayView bytes) {
            length += oneBytePerCharacter ? bytes.size() : utf16Length(bytes);
        })) {
        SliceDecoder decoder(plan->builtin);
        // Two spare characters: a stateful decoder may finish a pair begun in an earlier slice.
        constexpr qsizetype spare = 2;
        QString text;
        text.reserve(length + spare);
        text.resize(length + spare);
        QChar *out = text.data();
        const QChar *const end = out + text.size();
        bool fits = true;
        const bool whole = forEachDecodedSlice(body, transfer, buffer, [&](QByteArrayView bytes) {
            if (plan->table) {
                // Exactly one character a byte.
                const std::optional<QChar *> written = fits ? decodeWithTable(*plan->table, bytes, out) : std::nullopt;
                fits = written.has_value();
                if (fits)
                    out = *written;
                return;
            }
            // Straight into the text, never more at a time than the decoder may need room for;
            // input that decodes to more than counted or bounded is invalid and goes the plain
            // road.
            while (fits && !bytes.isEmpty()) {
                const qsizetype left = end - out;
                qsizetype take = qMin(bytes.size(), left - decoder.requiredSpace(0));
                while (take > 0 && decoder.requiredSpace(take) > left)
                    --take;
                fits = take > 0;
                if (fits) {
                    out = decoder.appendToBuffer(out, bytes.first(take));
                    bytes = bytes.sliced(take);
                }
            }
        });
        if (whole && fits && !decoder.hasError() && !decoder.incomplete()) {
            text.truncate(out - text.constData());
            if (text.capacity() > text.size() + text.size() / 8 + 16)
                text.squeeze(); // shrinks the block where it is: no second copy
            return text;
        }
    }
    return plain();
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
