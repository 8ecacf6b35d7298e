#include "mail/HTMLText.h"

#include "mail/MIMEHeaders.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cstring>

namespace solvane {

namespace {

// The markup passes below stand for fixed patterns (element removal, line-break tags, tag
// stripping). They are scanned by hand: a backtracking search would retry from every "<" of
// a document whose tags never close, which is quadratic on hostile mail.

char16_t lowerAscii(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
}

// Set while the passes read only the beginning of a body (for its snippet): becomes true once a
// pass looked for something past that beginning's end, where the whole body could go on
// differently (a tag's end, a closing tag, a reference's semicolon, a longer name).
thread_local bool *readPastEnd = nullptr;

void reachedEnd()
{
    if (readPastEnd)
        *readPastEnd = true;
}

// Whether `text` at `at` starts with the lower-case ASCII `word`, ignoring case.
bool startsWithNoCase(QStringView text, qsizetype at, QStringView word)
{
    const qsizetype available = qMin(word.size(), qMax<qsizetype>(text.size() - at, 0));
    for (qsizetype i = 0; i < available; ++i)
        if (lowerAscii(text[at + i]) != word[i])
            return false;
    if (available < word.size()) {
        reachedEnd(); // the text ends inside what could be the word
        return false;
    }
    return true;
}

qsizetype indexOfNoCase(QStringView text, QStringView word, qsizetype from)
{
    return text.indexOf(word, from, Qt::CaseInsensitive);
}

// The next position of a character at or after `from`; remembers the last answer, since the
// passes only ever ask for later positions.
struct NextChar
{
    QStringView text;
    QChar c;
    qsizetype cached = -2;
    qsizetype at(qsizetype from)
    {
        if (cached == -1 || (cached >= from && cached != -2))
            return cached;
        cached = text.indexOf(c, from);
        if (cached < 0)
            reachedEnd();
        return cached;
    }
};

struct NextWord
{
    QStringView text;
    QStringView word;
    qsizetype cached = -2;
    qsizetype searchedFrom = 0;
    qsizetype at(qsizetype from)
    {
        if (cached >= from || (cached == -1 && from >= searchedFrom))
            return cached;
        searchedFrom = from;
        cached = indexOfNoCase(text, word, from);
        if (cached < 0)
            reachedEnd();
        return cached;
    }
};

// The passes below rewrite one working copy of the text in place, from the front. What a pass
// keeps and what it puts in place of a piece are never longer than the piece, so the written
// part never overtakes the part still to be read, and a pass looks ahead in text as it was.
// The body is then held twice at most (the HTML and the copy), not once more per pass.
class InPlace
{
public:
    explicit InPlace(QString &text) : text(text), data(text.data()) {}
    // The original text; valid from the position last read on.
    QStringView original() const { return QStringView(data, text.size()); }
    // Keeps [from, to) of the original, from at or after what was read before.
    void keep(qsizetype from, qsizetype to)
    {
        if (from != written)
            std::memmove(data + written, data + from, size_t(to - from) * sizeof(QChar));
        written += to - from;
    }
    void put(QStringView piece)
    {
        std::copy(piece.begin(), piece.end(), data + written);
        written += piece.size();
    }
    void put(QChar c) { data[written++] = c; }
    void finish() { text.truncate(written); }

private:
    QString &text;
    QChar *data;
    qsizetype written = 0;
};

// <script>, <style>, <head> and <title> elements go with their content.
void removeInvisibleElements(QString &html)
{
    static constexpr std::array<QStringView, 4> names{u"script", u"style", u"head", u"title"};
    static const std::array<QString, 4> closers{QStringLiteral("</script>"), QStringLiteral("</style>"),
                                                QStringLiteral("</head>"), QStringLiteral("</title>")};
    InPlace out(html);
    const QStringView text = out.original();
    NextChar gt{text, u'>'};
    std::array<NextWord, 4> close{NextWord{text, closers[0]}, NextWord{text, closers[1]}, NextWord{text, closers[2]},
                                  NextWord{text, closers[3]}};
    qsizetype copied = 0, from = 0;
    while ((from = text.indexOf(u'<', from)) >= 0) {
        qsizetype end = -1;
        for (size_t n = 0; n < names.size(); ++n) {
            if (!startsWithNoCase(text, from + 1, names[n]))
                continue;
            const qsizetype tagEnd = gt.at(from + 1 + names[n].size());
            const qsizetype closing = tagEnd < 0 ? -1 : close[n].at(tagEnd + 1);
            if (closing >= 0)
                end = closing + closers[n].size();
            break; // the names differ in their first two letters: only one can apply
        }
        if (end < 0) {
            ++from;
            continue;
        }
        out.keep(copied, from);
        copied = from = end;
    }
    out.keep(copied, text.size());
    out.finish();
}

// One pass of tag replacement: at each "<", `match` gives the end of a tag to replace, or -1
// (-2: no later position can match either). `replacement` is shorter than any tag it replaces.
template<typename Match>
void replaceTags(QString &html, QStringView replacement, Match match)
{
    InPlace out(html);
    const QStringView text = out.original();
    qsizetype copied = 0, from = 0;
    while ((from = text.indexOf(u'<', from)) >= 0) {
        const qsizetype end = match(text, from);
        if (end == -2)
            break;
        if (end < 0) {
            ++from;
            continue;
        }
        Q_ASSERT(end - from >= replacement.size());
        out.keep(copied, from);
        out.put(replacement);
        copied = from = end;
    }
    out.keep(copied, text.size());
    out.finish();
}

void lineBreakTags(QString &html)
{
    replaceTags(html, u"\n", [](QStringView text, qsizetype at) -> qsizetype {
        if (!startsWithNoCase(text, at + 1, u"br"))
            return -1;
        qsizetype i = at + 3;
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i < text.size() && text[i] == u'/')
            ++i;
        if (i >= text.size())
            reachedEnd();
        return i < text.size() && text[i] == u'>' ? i + 1 : -1;
    });
}

void blockEndTags(QString &html)
{
    static constexpr std::array<QStringView, 7> names{u"p", u"div", u"tr", u"li", u"blockquote", u"table", u"h"};
    replaceTags(html, u"\n", [](QStringView text, qsizetype at) -> qsizetype {
        if (at + 1 >= text.size())
            reachedEnd();
        if (at + 1 >= text.size() || text[at + 1] != u'/')
            return -1;
        for (QStringView name : names) {
            if (!startsWithNoCase(text, at + 2, name))
                continue;
            qsizetype i = at + 2 + name.size();
            if (i >= text.size()) {
                reachedEnd();
                continue;
            }
            if (name == u"h") {
                if (text[i] < u'1' || text[i] > u'6')
                    continue;
                ++i;
                if (i >= text.size()) {
                    reachedEnd();
                    continue;
                }
            }
            if (text[i] == u'>')
                return i + 1;
        }
        return -1;
    });
}

void listItemTags(QString &html)
{
    NextChar gt{QStringView(), u'>'};
    replaceTags(html, u"\u2022 ", [&gt](QStringView text, qsizetype at) -> qsizetype {
        gt.text = text; // the text as the pass reads it
        if (!startsWithNoCase(text, at + 1, u"li"))
            return -1;
        const qsizetype end = gt.at(at + 3);
        return end < 0 ? -2 : end + 1;
    });
}

void removeComments(QString &html)
{
    replaceTags(html, u"", [](QStringView text, qsizetype at) -> qsizetype {
        if (!startsWithNoCase(text, at, u"<!--"))
            return -1;
        const qsizetype end = text.indexOf(u"-->", at + 4);
        if (end < 0)
            reachedEnd();
        return end < 0 ? -2 : end + 3;
    });
}

void removeTags(QString &html)
{
    NextChar gt{QStringView(), u'>'};
    replaceTags(html, u"", [&gt](QStringView text, qsizetype at) -> qsizetype {
        gt.text = text;
        if (at + 1 >= text.size())
            reachedEnd();
        if (at + 1 >= text.size() || text[at + 1] == u'>')
            return -1;
        const qsizetype end = gt.at(at + 1);
        return end < 0 ? -2 : end + 1;
    });
}

// Space runs become one space, indentation after a line break goes, and at most one empty
// line stands in a row; then the ends are trimmed.
void tidyWhiteSpace(QString &text)
{
    InPlace out(text);
    const QStringView in = out.original();
    bool inRun = false;
    int newlines = 0; // trailing line feeds of the output
    for (const QChar c : in) {
        if (c == u' ' || c == u'\t' || c == QChar(0xA0)) {
            if (!inRun && newlines == 0)
                out.put(u' ');
            inRun = true;
            continue;
        }
        inRun = false;
        if (c == u'\n') {
            if (newlines < 2)
                out.put(c);
            ++newlines;
            continue;
        }
        newlines = 0;
        out.put(c);
    }
    out.finish();
    text = std::move(text).trimmed(); // in place: the text is not shared
}

std::optional<char32_t> parseNumber(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    char32_t value = 0;
    for (const QChar c : digits) {
        const char16_t l = lowerAscii(c);
        int digit;
        if (l >= '0' && l <= '9')
            digit = l - '0';
        else if (base == 16 && l >= 'a' && l <= 'f')
            digit = l - 'a' + 10;
        else
            return std::nullopt;
        value = value * base + char32_t(digit);
        if (value > 0x10FFFF)
            return char32_t(0x110000); // out of range however many digits follow
    }
    return value;
}

} // namespace

namespace {

// Character references resolved in place: none is shorter than what it stands for.
void resolveEntities(QString &text)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("zwnj"), QString()},                {QStringLiteral("zwj"), QString()},
        {QStringLiteral("ndash"), QStringLiteral("\u2013")}, {QStringLiteral("mdash"), QStringLiteral("\u2014")},
        {QStringLiteral("hellip"), QStringLiteral("\u2026")}, {QStringLiteral("rsquo"), QStringLiteral("\u2019")},
        {QStringLiteral("lsquo"), QStringLiteral("\u2018")}, {QStringLiteral("rdquo"), QStringLiteral("\u201D")},
        {QStringLiteral("ldquo"), QStringLiteral("\u201C")}, {QStringLiteral("copy"), QStringLiteral("\u00A9")},
        {QStringLiteral("reg"), QStringLiteral("\u00AE")},   {QStringLiteral("trade"), QStringLiteral("\u2122")},
        {QStringLiteral("euro"), QStringLiteral("\u20AC")},  {QStringLiteral("bull"), QStringLiteral("\u2022")},
        {QStringLiteral("middot"), QStringLiteral("\u00B7")},
    };
    if (!text.contains(u'&'))
        return;
    InPlace out(text);
    const QStringView view = out.original();
    qsizetype from = 0;
    while (true) {
        const qsizetype amp = view.indexOf(u'&', from);
        if (amp < 0) {
            out.keep(from, view.size());
            break;
        }
        out.keep(from, amp);
        const qsizetype semicolon = view.sliced(amp, qMin<qsizetype>(12, view.size() - amp)).indexOf(u';');
        if (semicolon < 0) {
            if (view.size() - amp < 12)
                reachedEnd();
            out.put(u'&');
            from = amp + 1;
            continue;
        }
        const QStringView name = view.sliced(amp + 1, semicolon - 1);
        std::optional<char32_t> code;
        if (name.size() >= 2 && name[0] == u'#' && (name[1] == u'x' || name[1] == u'X'))
            code = parseNumber(name.sliced(2), 16);
        if (!code && name.startsWith(u'#'))
            code = parseNumber(name.sliced(1), 10);
        if (code && *code <= 0x10FFFF && !(*code >= 0xD800 && *code <= 0xDFFF)) {
            // Two units at most, from a reference of four characters or more ("&#1;").
            out.put(QStringView(QChar::fromUcs4(*code)));
            from = amp + semicolon + 1;
            continue;
        }
        const auto it = table.constFind(name.toString().toLower());
        if (it != table.constEnd()) {
            out.put(*it);
            from = amp + semicolon + 1;
            continue;
        }
        out.put(u'&');
        from = amp + 1;
    }
    out.finish();
}

} // namespace

QString decodeHTMLEntities(const QString &text)
{
    QString out = text;
    resolveEntities(out);
    return out;
}

namespace {

// The passes over a working copy of markup of its own.
QString textOfMarkup(QString text)
{
    text.detach(); // the one working copy every pass rewrites
    removeInvisibleElements(text);
    lineBreakTags(text);
    blockEndTags(text);
    listItemTags(text);
    removeComments(text);
    removeTags(text);
    resolveEntities(text);
    tidyWhiteSpace(text);
    // Markup gone leaves room behind: the text is kept, the room is not.
    if (text.capacity() > text.size() + text.size() / 8 + 16)
        text.squeeze();
    return text;
}

} // namespace

QString htmlToText(const QString &html)
{
    return textOfMarkup(html);
}

QString bodyText(const std::optional<QString> &html, const std::optional<QString> &text)
{
    if (text && std::any_of(text->begin(), text->end(), [](QChar c) { return !isLineBreakOrSpace(c); }))
        return *text;
    if (html)
        return htmlToText(*html);
    return QString();
}

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
           || c == QChar(0x2029);
}

// The UTF-16 length of the first `count` user-perceived characters, or -1 when there are
// not more than `count` of them yet.
qsizetype prefixOfCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        at = finder.toNextBoundary();
        if (at < 0 || at >= text.size())
            return -1;
    }
    return at;
}

} // namespace

namespace {

constexpr int snippetLimit = 220;

// The snippet of `source`. `settled` tells whether its characters were all decided before the
// end of `source`, so that more text after it could not change them.
QString snippetOf(QStringView view, bool &settled)
{
    settled = false;
    QString snippet;
    qsizetype nextCheck = snippetLimit;
    qsizetype start = 0;
    while (start < view.size()) {
        qsizetype end = start;
        while (end < view.size() && !isLineBreak(view[end]))
            ++end;
        const QStringView line = trimmedHorizontal(view.sliced(start, end - start));
        start = end + 1;
        if (line.isEmpty() || line.front() == u'>')
            continue;
        if (!snippet.isEmpty())
            snippet += u' ';
        bool space = false;
        for (const QChar c : line) {
            if (c.isSpace()) {
                if (!space)
                    snippet += u' ';
                space = true;
            } else {
                snippet += c;
                space = false;
            }
        }
        // Only the first characters are kept: stop reading once they are settled (one more
        // character decides where the last one ends).
        if (snippet.size() > nextCheck) {
            settled = prefixOfCharacters(snippet, snippetLimit + 1) >= 0;
            if (settled)
                break;
            nextCheck = snippet.size() * 2;
        }
    }
    const qsizetype cut = prefixOfCharacters(snippet, snippetLimit);
    if (cut >= 0)
        snippet.truncate(cut);
    return snippet;
}

// The snippet of a long HTML body read from its beginning only, a beginning four times longer
// each time, or nothing when the whole is needed. The text of a beginning starts as the whole
// body's text does as long as no pass looked past its end; the snippet holds if it was settled
// inside it. Long bodies are then never held as text beside their HTML.
std::optional<QString> snippetOfBeginning(const QString &html)
{
    struct Watch
    {
        bool pastEnd = false;
        Watch() { readPastEnd = &pastEnd; }
        ~Watch() { readPastEnd = nullptr; }
    };
    for (qsizetype length = 4 * 1024; length < html.size(); length *= 4) {
        // Cut just after a tag when there is one near the end, so that no tag is cut in two.
        const qsizetype tagEnd = html.lastIndexOf(u'>', length - 1) + 1;
        const qsizetype cut = tagEnd >= length * 3 / 4 ? tagEnd : length;
        QString text;
        bool pastEnd = false;
        {
            const Watch watch;
            text = textOfMarkup(html.first(cut));
            pastEnd = watch.pastEnd;
        }
        if (pastEnd)
            continue;
        bool settled = false;
        QString snippet = snippetOf(text, settled);
        if (settled)
            return snippet;
    }
    return std::nullopt;
}

} // namespace

QString makeSnippet(const std::optional<QString> &html, const std::optional<QString> &text)
{
    const bool fromHTML = html && !(text && std::any_of(text->begin(), text->end(), [](QChar c) {
                                        return !isLineBreakOrSpace(c);
                                    }));
    if (fromHTML)
        if (std::optional<QString> snippet = snippetOfBeginning(*html))
            return *snippet;
    bool settled = false;
    return snippetOf(bodyText(html, text), settled);
}

} // namespace solvane
