#include "app/TextMatcher.h"

#include <QLocale>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

namespace solvane {

namespace {


// At primary strength the root collation makes a printable ASCII letter equal to its other case
// and every other printable ASCII character equal only to itself. So, unless the locale's
// tailoring touches ASCII (contractions such as Danish "aa" or Czech "ch"), two such texts need
// no collator: the search would give the same answer, orders of magnitude slower.
bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// The tailoring's characters and contractions ("aa" in Danish is a set member as a string).
bool touchesAscii(const icu::UnicodeSet &tailored)
{
    if (tailored.containsSome(0x20, 0x7e))
        return true;
    for (icu::UnicodeSetIterator it(tailored); it.next();) {
        if (!it.isString())
            continue;
        const icu::UnicodeString &text = it.getString();
        for (int32_t i = 0; i < text.length(); ++i)
            if (text.charAt(i) >= 0x20 && text.charAt(i) <= 0x7e)
                return true;
    }
    return false;
}

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// Case-insensitive search of a lower-cased ASCII needle, a character at a time: QString's own
// case folding per character costs more than everything else the filter does.
bool containsAsciiFolded(QStringView haystack, QStringView lowerNeedle)
{
    const qsizetype n = lowerNeedle.size();
    const char16_t first = lowerNeedle.front().unicode();
    for (qsizetype i = 0; i + n <= haystack.size(); ++i) {
        if (asciiLower(haystack[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < n && asciiLower(haystack[i + k].unicode()) == lowerNeedle[k].unicode())
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

icu::UnicodeString unicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

} // namespace

struct TextMatcher::Search {
    std::unique_ptr<icu::RuleBasedCollator> collator;
    std::unique_ptr<icu::StringSearch> search;
};

TextMatcher::TextMatcher(const QString &needle) : needle(needle)
{
    needleIsAscii = isPlainAscii(needle);
    if (needleIsAscii)
        lowerNeedle = needle.toLower();
    if (needle.isEmpty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray localeName = QLocale().name().toUtf8();
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(icu::Locale(localeName.constData()), status));
    auto *ruleBased = dynamic_cast<icu::RuleBasedCollator *>(collator.get());
    if (U_FAILURE(status) || !ruleBased)
        return;
    collator.release();
    search = std::make_unique<Search>();
    search->collator.reset(ruleBased);
    search->collator->setStrength(icu::Collator::PRIMARY);
    std::unique_ptr<icu::UnicodeSet> tailored(search->collator->getTailoredSet(status));
    if (U_FAILURE(status) || !tailored || touchesAscii(*tailored))
        needleIsAscii = false;
    search->search = std::make_unique<icu::StringSearch>(unicode(needle), icu::UnicodeString(u" "),
                                                         search->collator.get(), nullptr, status);
    if (U_FAILURE(status))
        search.reset();
}

TextMatcher::~TextMatcher() = default;

bool TextMatcher::contains(const QString &haystack) const
{
    if (needle.isEmpty() || haystack.isEmpty())
        return false;
    if (needleIsAscii) {
        // Found as it is typed (in either case) is found by the collator too; only a miss in a
        // text with letters beyond ASCII ("Zoe" in "Zoë") needs the collator's answer.
        if (containsAsciiFolded(haystack, lowerNeedle))
            return true;
        if (isPlainAscii(haystack))
            return false;
        // Latin letters with accents ("Zoë Ångström") decompose into an ASCII letter and marks
        // that weigh nothing at primary strength: without the marks the text is plain ASCII
        // and the comparison above decides. Letters that do not decompose ("ł", "æ") go on to
        // the collator.
        QString folded = haystack.normalized(QString::NormalizationForm_D);
        folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
        if (isPlainAscii(folded))
            return containsAsciiFolded(folded, lowerNeedle);
    }
    if (!search)
        return haystack.contains(needle, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    search->search->setText(unicode(haystack), status);
    if (U_FAILURE(status))
        return false;
    const int32_t found = search->search->first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

} // namespace solvane
