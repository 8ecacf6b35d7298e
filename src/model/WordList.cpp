#include "model/WordList.h"

#include <algorithm>

namespace solvane {
namespace {

bool startsAt(QStringView text, qsizetype at, QStringView word)
{
    return text.size() - at >= word.size()
        && std::equal(word.begin(), word.end(), text.begin() + at);
}

bool isSeparator(char16_t c)
{
    return c == u'.' || c == u'_' || c == u'-';
}

} // namespace

bool WordList::foundIn(QStringView text) const
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < ascii.size() && !(asciiFirsts[c / 64] & (quint64(1) << (c % 64))))
            continue;
        for (QStringView word : c < ascii.size() ? ascii[c] : others) {
            if (startsAt(text, at, word))
                return true;
        }
    }
    return false;
}

bool WordList::contains(QStringView text) const
{
    return std::find(all.begin(), all.end(), text) != all.end();
}

FoldedText::FoldedText(QStringView text, Separators separators)
{
    const bool drop = separators == dropSeparators;
    buffer.resize(text.size());
    char16_t *out = buffer.data();
    for (QChar ch : text) {
        // Every code unit outside a surrogate pair lower-cases to one code unit, except U+0130
        // (whose lower case is two): those two cases take the full mapping of the whole text.
        if (ch.isSurrogate() || ch.unicode() == 0x0130) {
            folded = text.toString().toLower();
            if (drop)
                folded.removeIf([](QChar x) { return isSeparator(x.unicode()); });
            return;
        }
        char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        else if (c >= 0x80)
            c = ch.toLower().unicode();
        if (!(drop && isSeparator(c)))
            *out++ = c;
    }
    length = out - buffer.data();
}

} // namespace solvane
