#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace solvane {

// How the tools read their arguments: by JSON type only. An argument of another type counts
// as missing, so its default applies; nothing is converted (the text "5" is no integer, 1 is
// no Boolean).
namespace ToolArguments {

std::optional<QString> text(const QJsonObject &arguments, const QString &name);
// A JSON number with an integral value, clamped to [low, high]; anything else gives `fallback`.
// Clamping happens before any conversion, so 1e300 is `high`, never an overflow.
int integer(const QJsonObject &arguments, const QString &name, int fallback, int low, int high);
bool boolean(const QJsonObject &arguments, const QString &name, bool fallback);

// Spaces and tabs off both ends (not other white space: the tools' rule).
QString trimmed(const QString &text);

// The longest body text a tool returns, in user-perceived characters, and the note that ends
// a longer one.
constexpr int maxBodyCharacters = 30000;
QString cutNote();
// The text whole when it has at most maxBodyCharacters user-perceived characters; otherwise
// its first maxBodyCharacters followed by the note. A character made of several code points
// (an emoji sequence, a letter with combining marks) is never split.
QString cutBody(const QString &text);

} // namespace ToolArguments

} // namespace solvane
