#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>

namespace solvane {

// Writes JSON text straight into UTF-8 bytes, in the two layouts the server sends: compact
// protocol lines and the indented tool results (four spaces a level, one member per line, the
// layout Qt's own writer uses). Members come in the object's own order. Texts are escaped as
// JSON requires and no further: quote, backslash and control characters below 0x20 become
// escapes, "/" and every other character stay as they are, non-ASCII as UTF-8; an unpaired
// surrogate, which UTF-8 cannot carry, is written as its \u escape.
namespace JSONWriter {

enum class Layout { compact, indented };

// `value` at nesting level `depth` (0 for a whole document); an indented container's inner
// lines are indented one level deeper than `depth`, its closing bracket at `depth`.
void appendValue(QByteArray &out, const QJsonValue &value, Layout layout, int depth = 0);
// A text as a quoted JSON string.
void appendString(QByteArray &out, QStringView text);
// UTF-8 text escaped for use inside a JSON string, without the quotes: how one JSON text is
// carried inside another. Bytes from 0x80 up pass unchanged, so valid UTF-8 stays valid.
void appendEscaped(QByteArray &out, QByteArrayView utf8);
// A number as JSON writes it: integral values as integers, others in their shortest exact
// form, infinities and NaN (which JSON has no words for) as null.
void appendNumber(QByteArray &out, double number);
void appendInteger(QByteArray &out, qint64 number);
// Four spaces per level.
void appendIndent(QByteArray &out, int depth);

QByteArray compact(const QJsonObject &object);
// A whole indented document, without a line feed after it.
QByteArray indented(const QJsonValue &value);

} // namespace JSONWriter

} // namespace solvane
