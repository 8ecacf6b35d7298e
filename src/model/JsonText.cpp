/*
 * Reads JSON with one cursor that moves forward through the text. Strings and member names go
 * through stringView, numbers and literals through their own scanners; scalar chooses among them
 * by the next character, and skip recurses through the members and elements templates. stringView
 * checks escapes and UTF-8, so decode can convert the same content without checking again. A
 * failed read can leave the cursor partway through a value, so the caller has to abandon the
 * reader then.
 */
#include "model/JsonText.h"

#include "mail/HexDigit.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace solvane {
namespace {

// Bounds the recursion of skip, and with it the stack: 64 nested containers pass, the 65th fails.
constexpr int maxDepth = 64;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The four hexadecimal digits at `p` (there are at least four bytes), or -1.
int hex4(const char *p)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(p[i]);
        if (digit < 0)
            return -1;
        // Earlier digits move up four bits: "00E9" gives 0xE9.
        value = value << 4 | digit;
    }
    return value;
}

// The length of the well-formed UTF-8 sequence starting with the byte at `p` (0x80 or above),
// or 0. Noncharacters count as not well formed: JSON parsers differ on them.
int utf8Length(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    int length = 0;
    char32_t c = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    // 0xC0 and 0xC1 are excluded because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first so that no byte past the end is read.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    // For the bytes C3 A9, c starts as 3, and 3 << 6 | 0x29 gives U+00E9.
    c = c << 6 | (p[1] & 0x3F);
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (p[i] & 0x3F);
    }
    // The mask finds the last two code points of every plane, such as U+FFFE and U+1FFFF.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return 0;
    return length;
}

// The code units of the escape at `p` (just after the backslash, inside checked content).
// Returns the bytes it takes; 0 when it is not one this reader takes.
int escape(const char *p, const char *end, char16_t units[2], int &count)
{
    count = 1;
    switch (*p) {
    case '"': units[0] = u'"'; return 1;
    case '\\': units[0] = u'\\'; return 1;
    case '/': units[0] = u'/'; return 1;
    case 'b': units[0] = u'\b'; return 1;
    case 'f': units[0] = u'\f'; return 1;
    case 'n': units[0] = u'\n'; return 1;
    case 'r': units[0] = u'\r'; return 1;
    case 't': units[0] = u'\t'; return 1;
    case 'u': break;
    default: return 0;
    }
    if (end - p < 5)
        return 0;
    const int unit = hex4(p + 1);
    if (unit <= 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) // NUL, or a lone low surrogate
        return 0;
    units[0] = char16_t(unit);
    if (unit < 0xD800 || unit > 0xDBFF)
        return 5;
    // A high surrogate must be followed by the escape of a low one.
    if (end - p < 11 || p[5] != '\\' || p[6] != 'u')
        return 0;
    const int second = hex4(p + 7);
    // This also catches the -1 that hex4 returns for bad digits.
    if (second < 0xDC00 || second > 0xDFFF)
        return 0;
    units[1] = char16_t(second);
    count = 2;
    return 11;
}

} // namespace

// Only pointers are kept, so the text must outlive the reader and every view it hands out.
JsonText::JsonText(QByteArrayView text)
    : pos(text.data())
    , end(text.data() + text.size())
{
}

void JsonText::skipSpace()
{
    while (pos < end && (*pos == ' ' || *pos == '\n' || *pos == '\r' || *pos == '\t'))
        ++pos;
}

char JsonText::peek()
{
    skipSpace();
    // A NUL byte in the text gives 0 as well, so the end has to be tested with atEnd.
    return pos < end ? *pos : 0;
}

bool JsonText::take(char c)
{
    if (peek() != c)
        return false;
    ++pos;
    return true;
}

bool JsonText::atEnd()
{
    skipSpace();
    return pos == end;
}

bool JsonText::stringView(QByteArrayView &content, bool &plain)
{
    if (!take('"'))
        return false;
    const char *start = pos;
    plain = true;
    const auto *p = reinterpret_cast<const uchar *>(pos);
    const auto *stop = reinterpret_cast<const uchar *>(end);
    while (p < stop) {
        const uchar c = *p;
        if (c == '"') {
            content = QByteArrayView(start, reinterpret_cast<const char *>(p) - start);
            pos = reinterpret_cast<const char *>(p + 1);
            return true;
        }
        if (c < 0x20)
            return false;
        if (c == '\\') {
            char16_t units[2];
            int count = 0;
            const int taken = escape(reinterpret_cast<const char *>(p + 1), end, units, count);
            if (taken == 0)
                return false;
            plain = false;
            // Stepping over the whole escape keeps an escaped quote from ending the string.
            p += 1 + taken;
        } else if (c < 0x80) {
            ++p;
        } else {
            const int length = utf8Length(p, stop);
            if (length == 0)
                return false;
            p += length;
        }
    }
    return false;
}

// Both arguments must come from the same stringView call: an escape that failed here would leave
// its units unset.
QString JsonText::decode(QByteArrayView content, bool plain)
{
    if (plain)
        return QString::fromUtf8(content);
    QString out;
    // The byte count is an upper bound, as neither a UTF-8 sequence nor an escape yields more
    // UTF-16 units than it has bytes.
    out.reserve(content.size());
    const char *p = content.data();
    const char *stop = p + content.size();
    while (p < stop) {
        const char *run = p;
        while (p < stop && *p != '\\')
            ++p;
        out.append(QString::fromUtf8(run, p - run));
        if (p == stop)
            break;
        char16_t units[2];
        int count = 0;
        p += 1 + escape(p + 1, stop, units, count); // checked by stringView
        out.append(QStringView(units, count));
    }
    return out;
}

bool JsonText::string(QString &out)
{
    QByteArrayView content;
    bool plain = false;
    if (!stringView(content, plain))
        return false;
    out = decode(content, plain);
    return true;
}

bool JsonText::key(QByteArrayView &name)
{
    bool plain = false;
    // An escaped name is refused because the view would show its raw spelling. Taking the colon
    // leaves the cursor ready for the value.
    return stringView(name, plain) && plain && take(':');
}

bool JsonText::number(double &out)
{
    skipSpace();
    const char *p = pos;
    if (p < end && *p == '-')
        ++p;
    if (p == end || !isDigit(*p))
        return false;
    // A leading zero stands alone: "012" reads as 0, and the remaining "12" fails the caller's
    // next check.
    if (*p == '0')
        ++p;
    else
        while (p < end && isDigit(*p))
            ++p;
    if (p < end && *p == '.') {
        ++p;
        if (p == end || !isDigit(*p))
            return false;
        while (p < end && isDigit(*p))
            ++p;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !isDigit(*p))
            return false;
        while (p < end && isDigit(*p))
            ++p;
    }
    double value = 0;
    // The scan above enforces JSON's grammar, which from_chars alone does not, as it also takes
    // "inf" and leading zeros. It must stop exactly where the scan did.
    const auto [stopped, error] = std::from_chars(pos, p, value);
    if (error != std::errc() || stopped != p || !std::isfinite(value))
        return false;
    // Parsers differ on the sign of zero and on values too small for a normal double.
    if (value == 0 ? std::signbit(value) : std::fabs(value) < DBL_MIN)
        return false;
    out = value;
    pos = p;
    return true;
}

bool JsonText::literal(QByteArrayView word)
{
    skipSpace();
    // Only the word's own length is compared, so "nullx" passes here and leaves the "x" for the
    // caller to reject.
    if (end - pos < word.size() || QByteArrayView(pos, word.size()) != word)
        return false;
    pos += word.size();
    return true;
}

bool JsonText::null()
{
    return literal("null");
}

bool JsonText::scalar(Scalar &out)
{
    switch (peek()) {
    case '"':
        // The type is set before the text is read, so after a failure the scalar must not be used.
        out.type = Scalar::Type::string;
        return string(out.text);
    case 't':
    case 'f':
        out.type = Scalar::Type::boolean;
        out.boolean = peek() == 't';
        return literal(out.boolean ? QByteArrayView("true") : QByteArrayView("false"));
    case 'n':
        out.type = Scalar::Type::null;
        return null();
    // Anything else lands here, including the end of the text, and number rejects what is not a
    // number.
    default:
        out.type = Scalar::Type::number;
        return number(out.number);
    }
}

bool JsonText::skip()
{
    return skip(0);
}

bool JsonText::skip(int depth)
{
    switch (peek()) {
    case '{':
        // Names are ignored, so a repeated name inside a skipped object passes.
        return depth < maxDepth && members([&](QByteArrayView) { return skip(depth + 1); });
    case '[':
        return depth < maxDepth && elements([&] { return skip(depth + 1); });
    default: {
        Scalar ignored;
        return scalar(ignored);
    }
    }
}

} // namespace solvane
