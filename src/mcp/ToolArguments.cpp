/*
 * Reads single values out of a tool call's JSON arguments and shapes text for the tools. The
 * readers test the JSON type first and hand back a fallback, or no value, on a mismatch, so a tool
 * never has to handle a bad argument as an error. The functions share no state and can be called
 * in any order.
 */
#include "mcp/ToolArguments.h"

#include <QJsonValue>
#include <QTextBoundaryFinder>

#include <cmath>

namespace solvane::ToolArguments {

std::optional<QString> text(const QJsonObject &arguments, const QString &name)
{
    const QJsonValue value = arguments.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

int integer(const QJsonObject &arguments, const QString &name, int fallback, int low, int high)
{
    const QJsonValue value = arguments.value(name);
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // A fraction is not rounded: 5.0 passes as 5, while 5.5 gives the fallback.
    if (!std::isfinite(number) || std::floor(number) != number)
        return fallback;
    if (number <= low)
        return low;
    if (number >= high)
        return high;
    // Here the number lies strictly between two int bounds, so the conversion cannot overflow.
    return int(number);
}

bool boolean(const QJsonObject &arguments, const QString &name, bool fallback)
{
    const QJsonValue value = arguments.value(name);
    return value.isBool() ? value.toBool() : fallback;
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    // Stops at begin, so a text of blanks alone gives an empty string.
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString cutNote()
{
    return QStringLiteral("\n[…cut, the message is longer]");
}

QString cutBody(const QString &text)
{
    // Every character takes at least one UTF-16 unit, so a short text needs no walk at all.
    if (text.size() <= maxBodyCharacters)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        // Stops at the end of character number maxBodyCharacters. If the text ends there too,
        // nothing was lost and it goes back without the note.
        if (++characters == maxBodyCharacters) {
            const qsizetype end = finder.position();
            if (end >= text.size())
                return text;
            return text.left(end) + cutNote();
        }
    }
    return text;
}

} // namespace solvane::ToolArguments
