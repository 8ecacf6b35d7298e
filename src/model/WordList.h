#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <vector>

namespace solvane {

// A fixed list of words searched for as substrings of a text in one pass, bucketed by first
// code unit: the smart inbox tests several such lists against every inbox message on every
// list read, where one search per word would dominate.
class WordList
{
public:
    template <std::size_t N>
    explicit WordList(const QStringView (&words)[N]) : all(std::begin(words), std::end(words))
    {
        for (QStringView word : all) {
            if (word.isEmpty())
                continue;
            const char16_t first = word.front().unicode();
            if (first < ascii.size()) {
                ascii[first].push_back(word);
                asciiFirsts[first / 64] |= quint64(1) << (first % 64);
            } else {
                others.push_back(word);
            }
        }
    }

    // Whether any word occurs in the text (case-sensitive).
    bool foundIn(QStringView text) const;
    // Whether the text equals one of the words.
    bool contains(QStringView text) const;

private:
    std::vector<QStringView> all;
    std::array<std::vector<QStringView>, 128> ascii;
    std::vector<QStringView> others;
    quint64 asciiFirsts[2] = {0, 0}; // which ASCII code units start a word
};

// A lower-cased copy of a text, optionally without ".", "_" and "-", kept on the stack for
// the ASCII texts that subjects and addresses almost always are.
class FoldedText
{
public:
    enum Separators { keepSeparators, dropSeparators };
    explicit FoldedText(QStringView text, Separators separators = keepSeparators);

    QStringView view() const { return folded.isNull() ? QStringView(buffer.data(), length) : QStringView(folded); }

private:
    QVarLengthArray<char16_t, 256> buffer;
    qsizetype length = 0;
    QString folded; // used once a non-ASCII code unit is met
};

} // namespace solvane
