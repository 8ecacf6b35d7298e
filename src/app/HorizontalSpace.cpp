/*
 * Trims tabs and Unicode space separators from both ends of a text while keeping line breaks, and
 * counts grapheme clusters with Qt's boundary finder.
 */
#include "app/HorizontalSpace.h"

#include <QTextBoundaryFinder>

namespace solvane {

namespace {

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimHorizontalSpace(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalSpace(text.at(start)))
        ++start;
    while (end > start && isHorizontalSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // toNextBoundary answers -1 once the end is passed, so an empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace solvane
