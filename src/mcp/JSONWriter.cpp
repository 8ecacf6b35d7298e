/*
 * Turns Qt JSON values, texts and numbers into UTF-8 JSON appended to a caller's byte array.
 * appendValue walks a value recursively, carrying the layout and depth down, and hands texts and
 * numbers to their own writers; compact and indented start that walk on an empty array. The text
 * writers first grow the array to the worst case, write through a raw pointer, then cut it back
 * with finish, so nothing else may resize the array in between. No state outlives a call.
 */
#include "mcp/JSONWriter.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace solvane::JSONWriter {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// The longest form one UTF-16 unit or one byte can take: "\u00XX".
constexpr qsizetype maxEscapeLength = 6;

// Which bytes go into a string as they are: everything but the controls, quote and backslash.
// A table, because the result texts are escaped byte by byte into every reply line.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    // The counter is an int because an unsigned char never reaches 256 and the loop would not end.
    // Bytes from 0x80 up count as plain, which lets UTF-8 sequences through untouched.
    for (int c = 0x20; c < 256; ++c)
        plain[size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

// Writes an ASCII character, escaped when JSON does not allow it bare inside a string.
char *escapeASCII(char *at, unsigned char c)
{
    if (plainBytes[c]) {
        *at++ = char(c);
        return at;
    }
    *at++ = '\\';
    switch (c) {
    case '"': *at++ = '"'; break;
    case '\\': *at++ = '\\'; break;
    case '\b': *at++ = 'b'; break;
    case '\f': *at++ = 'f'; break;
    case '\n': *at++ = 'n'; break;
    case '\r': *at++ = 'r'; break;
    case '\t': *at++ = 't'; break;
    default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = hexDigits[c >> 4];
        *at++ = hexDigits[c & 0xf];
    }
    return at;
}

// Writes the four hex digits from the highest nibble down: 0xd83d gives d, 8, 3, d.
char *escapeUnit(char *at, char16_t unit)
{
    *at++ = '\\';
    *at++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *at++ = hexDigits[(unit >> shift) & 0xf];
    return at;
}

// Room for `extra` more bytes at the end of `out`; the caller writes through the pointer and
// then cuts `out` back to what it wrote.
char *grow(QByteArray &out, qsizetype extra)
{
    const qsizetype used = out.size();
    out.resize(used + extra);
    // Taken after the resize, which may move the buffer and leave earlier pointers dangling.
    return out.data() + used;
}

void finish(QByteArray &out, const char *end)
{
    out.resize(end - out.constData());
}

void appendContainerOpen(QByteArray &out, char bracket, Layout layout)
{
    out.append(bracket);
    if (layout == Layout::indented)
        out.append('\n');
}

// JSON allows no comma after the last element, but the line feed is still written so that the
// closing bracket starts its own line.
void appendSeparator(QByteArray &out, bool last, Layout layout)
{
    if (!last)
        out.append(',');
    if (layout == Layout::indented)
        out.append('\n');
}

// Relies on the line feed already written by the opening or the last separator; an empty indented
// container therefore spans two lines.
void appendClose(QByteArray &out, char bracket, Layout layout, int depth)
{
    if (layout == Layout::indented)
        appendIndent(out, depth);
    out.append(bracket);
}

} // namespace

void appendIndent(QByteArray &out, int depth)
{
    out.append(qsizetype(4) * depth, ' ');
}

void appendString(QByteArray &out, QStringView text)
{
    // Six bytes per unit cover every branch below, and the 2 is for the quotes: three units
    // reserve 20 bytes.
    char *at = grow(out, text.size() * maxEscapeLength + 2);
    *at++ = '"';
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
    while (unit < end) {
        const char16_t c = *unit++;
        if (c < 0x80) {
            at = escapeASCII(at, uchar(c));
        } else if (c < 0x800) {
            *at++ = char(0xc0 | (c >> 6));
            *at++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && unit < end && QChar::isLowSurrogate(*unit)) {
            // Consumes the low half too, so the pair becomes one four-byte sequence: d83d de00 is
            // U+1F600, written f0 9f 98 80. The bounds test before it keeps a high half at the
            // very end from reading past the view.
            const char32_t code = QChar::surrogateToUcs4(c, *unit++);
            *at++ = char(0xf0 | (code >> 18));
            *at++ = char(0x80 | ((code >> 12) & 0x3f));
            *at++ = char(0x80 | ((code >> 6) & 0x3f));
            *at++ = char(0x80 | (code & 0x3f));
        } else if (QChar::isSurrogate(c)) {
            at = escapeUnit(at, c);
        } else {
            *at++ = char(0xe0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3f));
            *at++ = char(0x80 | (c & 0x3f));
        }
    }
    *at++ = '"';
    finish(out, at);
}

void appendEscaped(QByteArray &out, QByteArrayView utf8)
{
    // Growing may move the buffer, so `utf8` must not view into `out`.
    char *at = grow(out, utf8.size() * maxEscapeLength);
    for (const char byte : utf8) {
        // A plain char may be signed, and a negative value would index outside the table.
        const auto c = uchar(byte);
        if (plainBytes[c]) [[likely]]
            *at++ = byte;
        else
            at = escapeASCII(at, c);
    }
    finish(out, at);
}

void appendInteger(QByteArray &out, qint64 number)
{
    out.append(QByteArray::number(number));
}

void appendNumber(QByteArray &out, double number)
{
    // Without this, QByteArray::number would write inf or nan, which is not JSON.
    if (!std::isfinite(number)) {
        out.append("null");
        return;
    }
    // Integral values inside the exact range of a double read best as plain integers.
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // The range test also keeps the cast to qint64 defined: 5.0 is written 5, while 2.5 and 1e300
    // take the shortest form.
    if (std::trunc(number) == number && std::fabs(number) <= exactLimit) {
        appendInteger(out, qint64(number));
        return;
    }
    out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void appendValue(QByteArray &out, const QJsonValue &value, Layout layout, int depth)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        return;
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QJsonValue::Double: {
        // A large integer keeps every digit; anything else goes through its double.
        const double number = value.toDouble();
        // toInteger gives 0 when the value is no exact integer, so 0 is left to appendNumber,
        // which handles both 2.5 and a real zero. A stored 9007199254740993 keeps its last digit
        // here, though its double ends in 2.
        const qint64 integer = value.toInteger();
        if (integer != 0 && double(integer) == number)
            appendInteger(out, integer);
        else
            appendNumber(out, number);
        return;
    }
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        appendContainerOpen(out, '[', layout);
        const qsizetype count = array.size();
        for (qsizetype i = 0; i < count; ++i) {
            if (layout == Layout::indented)
                appendIndent(out, depth + 1);
            appendValue(out, array.at(i), layout, depth + 1);
            appendSeparator(out, i + 1 == count, layout);
        }
        appendClose(out, ']', layout, depth);
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        appendContainerOpen(out, '{', layout);
        for (auto member = object.constBegin(); member != object.constEnd();) {
            if (layout == Layout::indented)
                appendIndent(out, depth + 1);
            appendString(out, member.key());
            out.append(layout == Layout::indented ? QByteArrayView(": ") : QByteArrayView(":"));
            appendValue(out, member.value(), layout, depth + 1);
            // Advanced before the separator, so that comparing with the end tells whether the
            // member just written was the last.
            ++member;
            appendSeparator(out, member == object.constEnd(), layout);
        }
        appendClose(out, '}', layout, depth);
        return;
    }
    }
}

// Line feeds inside texts are escaped, so the result is always a single line.
QByteArray compact(const QJsonObject &object)
{
    QByteArray out;
    appendValue(out, object, Layout::compact);
    return out;
}

QByteArray indented(const QJsonValue &value)
{
    QByteArray out;
    appendValue(out, value, Layout::indented);
    return out;
}

} // namespace solvane::JSONWriter
