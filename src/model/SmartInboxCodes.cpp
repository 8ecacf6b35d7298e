// The sign-in code finder of the smart inbox. Positions are UTF-16 code units of the searched
// text throughout, as the regular expressions report them.

#include "model/SmartInbox.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <vector>

namespace solvane {
namespace {

// Sign-in wording in English, Polish, German and Spanish. Entries are word starts: "verif"
// also finds "verification".
constexpr QStringView codeKeywords[] = {
    u"code",     u"kod",        u"otp",         u"passcode",    u"pin:",
    u"pin is",   u"pin code",   u"your pin",    u"twój pin",    u"verif",
    u"weryfik",  u"one-time",   u"jednorazow",  u"sign-in",     u"sign in",
    u"login",    u"log in",     u"logowan",     u"zaloguj",     u"confirm",
    u"potwierdz", u"2fa",       u"authenticat", u"bestätigung", u"sicherheitscode",
    u"código",   u"security",   u"bezpiecze",
};

// "zip code", "postal code", "postcode": a postal code next to the word "code" is an address.
constexpr QStringView postalPrefixes[] = {u"zip ", u"postal ", u"post ", u"postcode"};

// A number followed by one of these is an amount, not a code.
constexpr QStringView currencySuffixes[] = {u"zł",  u" zł",  u"pln", u" pln", u"usd",
                                            u" usd", u"eur", u" eur", u" %"};

// Long bodies are searched only at their start, where services put the code.
constexpr int bodyCharacterLimit = 4000;

QRegularExpression compiled(const QString &pattern, QRegularExpression::PatternOptions options)
{
    // Unicode properties make \d \s \b \S and \p{…} mean what they mean in ICU, not ASCII only.
    QRegularExpression re(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    re.optimize();
    return re;
}

const QRegularExpression &urlRegex()
{
    static const QRegularExpression re = compiled(QStringLiteral(R"((?:https?://|www\.)\S+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &footerLineRegex()
{
    static const QRegularExpression re = compiled(
        QStringLiteral(R"(\b(?:street|avenue|highway|hwy|road|blvd|boulevard|krs|nip|regon|kapitał|all rights reserved|copyright|unsubscribe|wypisz)\b|\b(?:ave|ul|al)\.|\bp\.?\s?o\.?\s?box\b|©|(?-i:,\s?[A-Z]{2}\s\d{5}\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression &numericCodeRegex()
{
    static const QRegularExpression re = compiled(
        QStringLiteral(R"((?<![\p{L}\p{N}#$€£+/.,:-])(?<!\d )(?:[A-Z]-)?(\d{3}[ -]\d{3}|\d{4,8})(?![\p{L}\p{N}/:%€$£-]|[.,]\d| \d))"),
        QRegularExpression::NoPatternOption);
    return re;
}

const QRegularExpression &alphanumericCodeRegex()
{
    static const QRegularExpression re = compiled(
        QStringLiteral(R"((?<![\p{L}\p{N}])((?=[A-Z0-9]*\d)(?=[A-Z0-9]*[A-Z])[A-Z0-9]{6,8})(?![\p{L}\p{N}]))"),
        QRegularExpression::NoPatternOption);
    return re;
}

struct Range {
    qsizetype start;
    qsizetype end; // exclusive
};

QStringView bodyPrefix(const QString &body)
{
    // Every user-perceived character is at least one code unit, so a short body is whole.
    if (body.size() <= bodyCharacterLimit)
        return body;
    // The finder classifies all of the text it is given, so it gets a window a few times the
    // limit rather than a long body. A boundary before the window's last code unit is one of
    // the whole text as well: the rules look only at its neighbours, and both lie inside (the
    // last unit may be half of a pair, so a boundary there is not trusted).
    for (qsizetype window = 4 * qsizetype(bodyCharacterLimit);; window *= 4) {
        const bool whole = window >= body.size();
        const QStringView part = whole ? QStringView(body) : QStringView(body).left(window);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part.data(), part.size());
        int characters = 0;
        while (finder.toNextBoundary() != -1 && (whole || finder.position() < part.size() - 1)) {
            if (++characters == bodyCharacterLimit)
                return QStringView(body).left(finder.position());
        }
        if (whole)
            return body;
    }
}

// Links carry long digit runs (tracking ids, tokens) that are never the code.
QString withoutLinks(const QString &text)
{
    if (!text.contains(u"http", Qt::CaseInsensitive) && !text.contains(u"www.", Qt::CaseInsensitive))
        return text;
    QString clean;
    clean.reserve(text.size());
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = urlRegex().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        clean += QStringView(text).mid(from, m.capturedStart() - from);
        clean += u' ';
        from = m.capturedEnd();
    }
    clean += QStringView(text).mid(from);
    return clean;
}

bool endsWithAny(QStringView text, const auto &suffixes)
{
    return std::any_of(std::begin(suffixes), std::end(suffixes),
                       [&](QStringView s) { return text.endsWith(s); });
}

bool startsWithAny(QStringView text, const auto &prefixes)
{
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](QStringView p) { return text.startsWith(p); });
}

// Keyword occurrences that start a word and are not the "code" of a postal code, sorted by
// start.
std::vector<Range> keywordHits(const QString &lower)
{
    std::vector<Range> hits;
    const QStringView view(lower);
    for (QStringView keyword : codeKeywords) {
        qsizetype from = 0;
        qsizetype p;
        while ((p = lower.indexOf(keyword, from)) >= 0) {
            from = p + keyword.size();
            if (p > 0) {
                const QChar before = view[p - 1];
                if (before.isLetterOrNumber() || before.isMark() || before == u'_')
                    continue;
            }
            const qsizetype lead = std::min<qsizetype>(p, 8);
            if (endsWithAny(view.mid(p - lead, lead), postalPrefixes))
                continue;
            const QStringView after = view.mid(from, 10);
            if (after.startsWith(u" pocztow") || after.startsWith(u"u pocztow"))
                continue;
            hits.push_back({p, from});
        }
    }
    std::sort(hits.begin(), hits.end(), [](Range a, Range b) { return a.start < b.start; });
    return hits;
}

// Distance from a candidate to the nearest hit: 0 on overlap, else the code units between them.
class HitDistance
{
public:
    explicit HitDistance(std::vector<Range> sortedHits) : hits(std::move(sortedHits))
    {
        qsizetype furthest = std::numeric_limits<qsizetype>::min();
        maxEnd.reserve(hits.size());
        for (const Range &hit : hits) {
            furthest = std::max(furthest, hit.end);
            maxEnd.push_back(furthest);
        }
    }

    qsizetype operator()(Range candidate) const
    {
        // Hits starting at or after the candidate's end lie wholly after it: the first is nearest.
        const auto after = std::lower_bound(hits.begin(), hits.end(), candidate.end,
                                            [](Range hit, qsizetype end) { return hit.start < end; });
        qsizetype best = std::numeric_limits<qsizetype>::max();
        if (after != hits.end())
            best = after->start - candidate.end;
        const auto before = after - hits.begin();
        if (before > 0) {
            // The others start before its end: one overlaps unless all end by its start.
            const qsizetype end = maxEnd[before - 1];
            if (end > candidate.start)
                return 0;
            best = std::min(best, candidate.start - end);
        }
        return best;
    }

private:
    std::vector<Range> hits;
    std::vector<qsizetype> maxEnd;
};

bool isLineTerminator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2028) || c == QChar(0x2029);
}

// Whether the line holding a candidate (its terminator included) reads like an address or a
// footer. Lines are found once and each is tested at most once, however many candidates it
// holds, so a long text costs no more than its length.
class FooterLines
{
public:
    explicit FooterLines(const QString &text) : text(text)
    {
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (!isLineTerminator(text[at]))
                continue;
            if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
                ++at;
            lineEnds.push_back(at + 1);
        }
        if (lineEnds.empty() || lineEnds.back() != text.size())
            lineEnds.push_back(text.size());
        verdicts.assign(lineEnds.size(), unknown);
    }

    bool contains(Range candidate)
    {
        const auto line = std::upper_bound(lineEnds.begin(), lineEnds.end(), candidate.start) - lineEnds.begin();
        if (verdicts[line] == unknown) {
            const qsizetype start = line == 0 ? 0 : lineEnds[line - 1];
            const QStringView content = QStringView(text).mid(start, lineEnds[line] - start);
            verdicts[line] = footerLineRegex().match(content).hasMatch() ? footer : plain;
        }
        return verdicts[line] == footer;
    }

private:
    enum Verdict : char { unknown, plain, footer };
    const QString &text;
    std::vector<qsizetype> lineEnds; // exclusive end of each line, terminator included
    std::vector<Verdict> verdicts;
};

qsizetype characterCount(QStringView code)
{
    // Candidates are digits and capitals only, so characters are code points.
    return code.size() - std::count_if(code.begin(), code.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool isYear(QStringView code)
{
    if (characterCount(code) != 4)
        return false;
    bool ok = false;
    const int value = code.toInt(&ok);
    return ok && value >= 1900 && value <= 2099;
}

bool isAmount(QStringView clean, qsizetype end)
{
    return startsWithAny(clean.mid(end, 5).toString().toLower(), currencySuffixes);
}

struct Pass {
    const QRegularExpression &expression;
    qsizetype maxDistance;
    qsizetype penalty;
};

} // namespace

std::optional<QString> extractSignInCode(const QString &subject, const std::optional<QString> &body)
{
    QString text = subject;
    text += u'\n';
    if (body)
        text += bodyPrefix(*body);

    const QString clean = withoutLinks(text);
    std::vector<Range> hits = keywordHits(clean.toLower());
    if (hits.empty())
        return std::nullopt;
    const HitDistance distanceTo(std::move(hits));
    FooterLines footer(clean);

    const Pass passes[] = {{numericCodeRegex(), 140, 0}, {alphanumericCodeRegex(), 70, 60}};
    std::optional<QString> best;
    qsizetype bestScore = 0;
    for (const Pass &pass : passes) {
        QRegularExpressionMatchIterator it = pass.expression.globalMatch(clean);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const Range range{m.capturedStart(1), m.capturedEnd(1)};
            const qsizetype distance = distanceTo(range);
            if (distance > pass.maxDistance)
                continue;
            QString code = m.captured(1);
            code.remove(u' ');
            code.remove(u'-');
            if (isYear(code) || isAmount(clean, range.end) || footer.contains(range))
                continue;
            const qsizetype score = distance + pass.penalty - (characterCount(code) == 6 ? 8 : 0);
            if (!best || score < bestScore) {
                best = std::move(code);
                bestScore = score;
            }
        }
    }
    return best;
}

QString displayCode(const QString &code)
{
    QList<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, code);
    qsizetype p;
    while ((p = finder.toNextBoundary()) != -1 && bounds.size() <= 9)
        bounds.push_back(p);
    const qsizetype characters = bounds.size() - 1;
    if ((characters != 6 && characters != 8) || bounds.back() != code.size())
        return code;
    for (qsizetype i = 0; i < characters; ++i) {
        const qsizetype at = bounds[i];
        char32_t first = code[at].unicode();
        if (code[at].isHighSurrogate() && at + 1 < code.size() && code[at + 1].isLowSurrogate())
            first = QChar::surrogateToUcs4(code[at], code[at + 1]);
        if (!QChar::isNumber(first))
            return code;
    }
    const qsizetype middle = bounds[characters / 2];
    return code.left(middle) + u' ' + code.mid(middle);
}

} // namespace solvane
