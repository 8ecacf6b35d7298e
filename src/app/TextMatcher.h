#pragma once

#include <QString>

#include <memory>

namespace solvane {

// The local search's "contains": locale-aware, ignoring case and diacritics (ICU collator
// search at primary strength in the user's locale). Built once per search text and reused for
// every message, since opening a collator and a search costs far more than one comparison.
class TextMatcher
{
public:
    explicit TextMatcher(const QString &needle);
    ~TextMatcher();
    TextMatcher(const TextMatcher &) = delete;
    TextMatcher &operator=(const TextMatcher &) = delete;

    // An empty needle is contained in nothing: callers skip the filter for an empty text.
    bool contains(const QString &haystack) const;

private:
    struct Search;
    QString needle;
    bool needleIsAscii = false;
    std::unique_ptr<Search> search;
};

} // namespace solvane
