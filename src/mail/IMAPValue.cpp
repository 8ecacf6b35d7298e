/*
 * Splits the bytes of a response into a tree of values and converts single values to text, numbers
 * or bytes. Both parse entry points set up a tokenizer whose value() looks at the next byte and
 * hands over to the reader for that form; list() calls back into value() for its items. All
 * readers advance the same position, so each starts where the previous one stopped.
 */
#include "mail/IMAPValue.h"

#include <QStringDecoder>

namespace solvane {

namespace {

struct Tokenizer {
    // Borrowed from the caller's byte array, which must stay alive and unchanged while the
    // tokenizer runs.
    const char *data;
    qsizetype size;
    qsizetype pos;
    qint64 *budget = nullptr;

    void skipSpaces()
    {
        while (pos < size && data[pos] == ' ')
            ++pos;
    }

    std::optional<IMAPValue> value(int depth)
    {
        skipSpaces();
        if (pos >= size)
            return std::nullopt;
        // A budget of 1 allows one value; the second attempt takes it to -1 and fails. Resetting
        // to -1 keeps it there when enclosing lists try again as they unwind, and those lists
        // still return the items they already hold.
        if (budget && --*budget < 0) {
            *budget = -1;
            return std::nullopt;
        }
        const char c = data[pos];
        if (c == '"')
            return quoted();
        if (c == '(' && depth < IMAPValue::maxDepth)
            return list(depth);
        // literal() moves the position only on success, so a malformed header such as "{x}" is
        // reread from its brace as an atom.
        if (c == '{') {
            if (auto v = literal())
                return v;
        }
        return atom();
    }

    // Copies whole runs between escapes rather than single bytes. An escape drops the backslash
    // and keeps the next byte whatever it is; a string without a closing quote extends to the end
    // of the input.
    IMAPValue quoted()
    {
        ++pos;  // opening quote
        QByteArray out;
        qsizetype runStart = pos;
        while (pos < size) {
            const char c = data[pos];
            if (c == '"') {
                out.append(data + runStart, pos - runStart);
                ++pos;
                return IMAPValue::string(std::move(out));
            }
            if (c == '\\' && pos + 1 < size) {
                out.append(data + runStart, pos - runStart);
                out.append(data[pos + 1]);
                pos += 2;
                runStart = pos;
                continue;
            }
            ++pos;  // also a backslash that is the last byte: kept
        }
        out.append(data + runStart, pos - runStart);
        return IMAPValue::string(std::move(out));
    }

    IMAPValue list(int depth)
    {
        ++pos;  // "("
        IMAPValue::List items;
        for (;;) {
            skipSpaces();
            if (pos >= size)
                break;
            if (data[pos] == ')') {
                ++pos;
                break;
            }
            // One level deeper per nested list, which is what lets value() stop the recursion.
            std::optional<IMAPValue> v = value(depth + 1);
            if (!v)
                break;
            items.push_back(std::move(*v));
        }
        return IMAPValue::list(std::move(items));
    }

    std::optional<IMAPValue> literal()
    {
        qsizetype p = pos + 1;
        const qsizetype digitsStart = p;
        quint64 count = 0;
        bool overflow = false;
        while (p < size && data[p] >= '0' && data[p] <= '9') {
            const quint64 digit = quint64(data[p] - '0');
            // After an overflow the remaining digits are still passed over, but the literal is
            // refused as a whole.
            if (count > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
                overflow = true;
            else
                count = count * 10 + digit;
            ++p;
        }
        if (p == digitsStart || p >= size || overflow)
            return std::nullopt;
        if (data[p] == '+') {
            ++p;
            if (p >= size)
                return std::nullopt;
        }
        if (data[p] != '}')
            return std::nullopt;
        ++p;
        if (p < size && data[p] == '\r')
            ++p;
        if (p < size && data[p] == '\n')
            ++p;
        // A count beyond the input is cut to what is there: "{10}" followed by CRLF and 4 bytes
        // gives those 4. The bytes are taken unexamined, so quotes, brackets and line breaks
        // inside are plain data.
        const qsizetype take = qsizetype(qMin<quint64>(count, quint64(size - p)));
        pos = p + take;
        return IMAPValue::string(QByteArray(data + p, take));
    }

    IMAPValue atom()
    {
        const qsizetype start = pos;
        int bracket = 0;
        while (pos < size) {
            const char c = data[pos];
            // Stop bytes count only outside square brackets, so BODY[HEADER.FIELDS (FROM)] stays
            // one atom despite its space and parentheses. An unclosed "[" therefore runs to the
            // end of the input.
            if (bracket == 0 && (c == ' ' || c == '\r' || c == '\n' || c == '(' || c == ')'))
                break;
            if (c == '[')
                ++bracket;
            else if (c == ']' && bracket > 0)
                --bracket;
            ++pos;
        }
        if (pos == start)
            ++pos;  // a stray stop byte is a one-byte atom, so the cursor always moves
        const qsizetype length = pos - start;
        // Setting bit 0x20 lower-cases ASCII letters, so NIL matches in any case. A quoted "NIL"
        // never gets here and stays a string.
        if (length == 3 && (data[start] | 0x20) == 'n' && (data[start + 1] | 0x20) == 'i'
            && (data[start + 2] | 0x20) == 'l')
            return IMAPValue::none();
        return IMAPValue::atom(QString::fromUtf8(data + start, length));
    }
};

} // namespace

std::optional<IMAPValue> IMAPValue::parse(Cursor &cursor)
{
    Tokenizer t{cursor.input.constData(), cursor.input.size(), cursor.position};
    std::optional<IMAPValue> v = t.value(0);
    // Written back even when there is no value, so trailing spaces count as consumed.
    cursor.position = t.pos;
    return v;
}

std::vector<IMAPValue> IMAPValue::parseAll(const QByteArray &response, qint64 *budget)
{
    Tokenizer t{response.constData(), response.size(), 0, budget};
    std::vector<IMAPValue> values;
    while (std::optional<IMAPValue> v = t.value(0))
        values.push_back(std::move(*v));
    return values;
}

std::optional<QString> IMAPValue::stringValue() const
{
    switch (kind) {
    case Kind::atom:
        return text;
    case Kind::string: {
        // Stateless makes a sequence cut off at the end an error, which sends the bytes to the
        // Latin 1 fallback instead of losing them.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString decoded = utf8(bytes);
        if (!utf8.hasError())
            return decoded;
        return QString::fromLatin1(bytes);
    }
    case Kind::list:
    case Kind::none:
        break;
    }
    return std::nullopt;
}

std::optional<quint32> IMAPValue::uint32Value() const
{
    const std::optional<QString> s = stringValue();
    if (!s || s->isEmpty())
        return std::nullopt;
    QStringView digits(*s);
    bool negative = false;
    // One sign is accepted: "+5" gives 5 and "-0" gives 0, while "-5", a lone sign or "+-5" gives
    // none.
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    else if (digits.startsWith(u'-')) {
        negative = true;
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    quint64 n = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + quint64(c.unicode() - u'0');
        if (n > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (negative && n != 0)
        return std::nullopt;
    return quint32(n);
}

std::optional<QByteArray> IMAPValue::byteValue() const
{
    switch (kind) {
    case Kind::string: return bytes;
    case Kind::atom: return text.toUtf8();
    case Kind::list:
    case Kind::none: break;
    }
    return std::nullopt;
}

} // namespace solvane
