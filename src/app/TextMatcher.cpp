#include "app/TextMatcher.h"

#include <QLocale>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uniset.h>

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
    if (U_FAILURE(status) || !tailored || tailored->containsSome(0x20, 0x7e))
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
    if (needleIsAscii && isPlainAscii(haystack))
        return haystack.contains(needle, Qt::CaseInsensitive);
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
